#include "AccessGuard.h"

#include <gtest/gtest.h>

#include <regex>

using sim::AccessGuard;
using sim::RequestCredentials;

namespace {

const std::string kToken(64, 'a');
constexpr int kPort = 4242;

// A request as the page sends it: its own host, the token in the header.
RequestCredentials pageRequest()
{
    RequestCredentials request;
    request.host = "127.0.0.1:4242";
    request.tokenHeader = kToken;
    return request;
}

int refusalStatus(const RequestCredentials &request)
{
    std::optional<sim::AccessRefusal> refusal = AccessGuard(kToken, kPort).check(request);
    return refusal ? refusal->status : 0;
}

} // namespace

TEST(AccessToken, IsLongHexAndNewEachTime)
{
    std::string first = sim::makeAccessToken();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{64}")));
    EXPECT_NE(first, sim::makeAccessToken());
}

TEST(AccessGuard, LetsThePageInWithTheTokenInHeaderOrQuery)
{
    EXPECT_EQ(refusalStatus(pageRequest()), 0);
    RequestCredentials byQuery = pageRequest();
    byQuery.tokenHeader.reset();
    byQuery.tokenParameter = kToken;
    EXPECT_EQ(refusalStatus(byQuery), 0);
}

TEST(AccessGuard, RefusesMissingAndWrongTokens)
{
    RequestCredentials missing = pageRequest();
    missing.tokenHeader.reset();
    EXPECT_EQ(refusalStatus(missing), 401);

    for (std::string wrong :
         {std::string(64, 'b'), kToken.substr(1), kToken + "a", std::string()}) {
        RequestCredentials request = pageRequest();
        request.tokenHeader = wrong;
        EXPECT_EQ(refusalStatus(request), 403) << wrong;
    }
    // A wrong header is not rescued by a right parameter.
    RequestCredentials both = pageRequest();
    both.tokenHeader = std::string(64, 'b');
    both.tokenParameter = kToken;
    EXPECT_EQ(refusalStatus(both), 403);
}

TEST(AccessGuard, RefusesOtherOrigins)
{
    for (const char *origin : {"http://evil.example", "http://127.0.0.1:4243",
                               "http://localhost:4242", "https://127.0.0.1:4242", "null"}) {
        RequestCredentials request = pageRequest();
        request.origin = origin;
        EXPECT_EQ(refusalStatus(request), 403) << origin;
    }
    RequestCredentials own = pageRequest();
    own.origin = "http://127.0.0.1:4242";
    EXPECT_EQ(refusalStatus(own), 0);
}

TEST(AccessGuard, JudgesTheRefererOnlyWithoutOrigin)
{
    for (const char *referer : {"http://evil.example/?token=x", "http://127.0.0.1:42420/",
                                "http://127.0.0.1:4242@evil.example/"}) {
        RequestCredentials request = pageRequest();
        request.referer = referer;
        EXPECT_EQ(refusalStatus(request), 403) << referer;
    }
    RequestCredentials own = pageRequest();
    own.referer = "http://127.0.0.1:4242/?token=" + kToken;
    EXPECT_EQ(refusalStatus(own), 0);
}

TEST(AccessGuard, RefusesOtherHostNames)
{
    for (const char *host : {"evil.example:4242", "localhost:4242", "127.0.0.1", ""}) {
        RequestCredentials request = pageRequest();
        request.host = host;
        EXPECT_EQ(refusalStatus(request), 403) << host;
    }
    RequestCredentials none = pageRequest();
    none.host.reset();
    EXPECT_EQ(refusalStatus(none), 403);
}
