#include "net/http_url.h"

#include <gtest/gtest.h>

#include <utility>

namespace gv {
namespace {

// The base of the examples of RFC 3986, section 5.4.
HttpUrl rfcBase() {
    return *makeHttpUrl("a", "/b/c/d;p?q");
}

std::string resolved(const std::string& location, const HttpUrl& base = rfcBase()) {
    const std::optional<HttpUrl> url = resolveLocation(base, location);
    return url ? url->text() : "(refused)";
}

TEST(HttpUrl, NormalExamplesOfTheRelativeReferenceRules) {
    // RFC 3986, 5.4.1. "//g" gives "http://g", whose request target is "/";
    // fragments are never sent, so "#s" is dropped from every result.
    const std::pair<const char*, const char*> examples[] = {
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q"},
        {"g#s", "http://a/b/c/g"},
        {"g?y#s", "http://a/b/c/g?y"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"..", "http://a/b/"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
    };
    for (const auto& [location, expected] : examples)
        EXPECT_EQ(resolved(location), expected) << '"' << location << '"';
}

TEST(HttpUrl, AbnormalExamplesOfTheRelativeReferenceRules) {
    // RFC 3986, 5.4.2, with the strict reading of "http:g".
    const std::pair<const char*, const char*> examples[] = {
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g"},
        {"g#s/../x", "http://a/b/c/g"},
        // Strictly a reference with a scheme and no server: not fetchable.
        {"http:g", "(refused)"},
        // Another scheme (the first example of 5.4.1), or none we speak.
        {"g:h", "(refused)"},
        {"ftp://a/g", "(refused)"},
    };
    for (const auto& [location, expected] : examples)
        EXPECT_EQ(resolved(location), expected) << '"' << location << '"';
}

TEST(HttpUrl, AbsoluteLocationsKeepTheirOwnSchemeServerAndPort) {
    const HttpUrl base = *makeHttpUrl("https://example.org:8443", "/maps/today.html?x=1");
    EXPECT_EQ(base.text(), "https://example.org:8443/maps/today.html?x=1");
    EXPECT_EQ(resolved("clouds.jpg", base), "https://example.org:8443/maps/clouds.jpg");
    EXPECT_EQ(resolved("//cdn.example.net/c.png", base), "https://cdn.example.net/c.png");
    EXPECT_EQ(resolved("HTTP://Example.com:80/x", base), "http://Example.com/x");
    EXPECT_EQ(resolved("https://[2001:db8::7]:444/y", base), "https://[2001:db8::7]:444/y");

    const HttpUrl other = *resolveLocation(base, "http://192.0.2.1:8080/z?q");
    EXPECT_FALSE(other.secure);
    EXPECT_EQ(other.host, "192.0.2.1");
    EXPECT_EQ(other.port, 8080);
    EXPECT_EQ(other.target, "/z?q");
    EXPECT_EQ(other.hostField(), "192.0.2.1:8080");
}

TEST(HttpUrl, LocationsThatCannotBeFetchedAreRefused) {
    const HttpUrl base = rfcBase();
    for (const char* bad :
         {"https://user:secret@example.org/", "//user@example.org/", "http:///path",
          "https://example.org:0/", "https://example.org:99999/", "/a b", "/a\tb", "/caf\xc3\xa9",
          "https://[::1/", "mailto:x@example.org"})
        EXPECT_EQ(resolved(bad, base), "(refused)") << '"' << bad << '"';
}

TEST(HttpUrl, TheServerSettingWithOrWithoutItsScheme) {
    EXPECT_EQ(makeHttpUrl("example.org", "/p")->text(), "http://example.org/p");
    EXPECT_EQ(makeHttpUrl("http://example.org:80", "/p")->text(), "http://example.org/p");
    EXPECT_EQ(makeHttpUrl("https://example.org", "/p")->port, 443);
    EXPECT_EQ(makeHttpUrl("https://example.org:443/", "/p")->text(), "https://example.org/p");
    EXPECT_EQ(makeHttpUrl("HTTPS://[::1]:8443", "/p")->hostField(), "[::1]:8443");
    EXPECT_EQ(makeHttpUrl("2001:db8::1", "/p")->hostField(), "[2001:db8::1]");
    // The path must be a request target of its own.
    EXPECT_FALSE(makeHttpUrl("example.org", "p").has_value());
    EXPECT_FALSE(makeHttpUrl("example.org", "/a b").has_value());
    EXPECT_FALSE(makeHttpUrl("ftp://example.org", "/p").has_value());
}

} // namespace
} // namespace gv
