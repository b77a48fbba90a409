#include "DemoSite.h"

#include "DemoPages.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace {

constexpr int kMaxDelayMs = 60000;
constexpr int kMinErrorStatus = 400;
constexpr int kUnauthorized = 401;
// "Basic " and the base64 form of "demo:orbisk-demo" (kDemoSignInUser, kDemoSignInPassword).
constexpr const char* kSignInAuthorization = "Basic ZGVtbzpvcmJpc2stZGVtbw==";
constexpr int kMaxErrorStatus = 599;

enum class Brand {
    Orbisk,
    Valtro,
    ValtroUpper,
    Other,
};

std::string brandName(Brand brand)
{
    switch (brand) {
    case Brand::Valtro:
        return "valtro-enterprise demo";
    case Brand::ValtroUpper:
        return "VALTRO-ENTERPRISE DEMO";
    case Brand::Other:
        return "Acme File Share";
    case Brand::Orbisk:
        break;
    }
    return "Orbisk Transfer";
}

void replaceAll(std::string& sText, const std::string& sFrom, const std::string& sTo)
{
    for (std::size_t pos = sText.find(sFrom); pos != std::string::npos; pos = sText.find(sFrom, pos + sTo.size()))
        sText.replace(pos, sFrom.size(), sTo);
}

std::string renderPage(const std::string& sHeading, Brand brand, std::string sMain, bool isDropGuarded = true)
{
    std::string page = DemoPages::kPageTemplate;
    replaceAll(page, "{{TITLE}}", htmlEscape(sHeading + " - " + brandName(brand)));
    replaceAll(page, "{{HEADING}}", htmlEscape(sHeading));
    replaceAll(page, "{{MAIN}}", sMain);
    replaceAll(page, "{{DROP_GUARD}}", isDropGuarded ? DemoPages::kDropGuard : "");
    return page;
}

std::string sizeText(std::uintmax_t size)
{
    constexpr double kKilo = 1024.0;
    if (size < 1024)
        return std::to_string(size) + " bytes";
    char text[32];
    const double kb = double(size) / kKilo;
    if (kb < kKilo)
        std::snprintf(text, sizeof text, "%.1f KB", kb);
    else
        std::snprintf(text, sizeof text, "%.1f MB", kb / kKilo);
    return text;
}

std::string filesMain(const std::vector<DemoFile>& files)
{
    std::string rows;
    for (const DemoFile& file : files) {
        std::string row = DemoPages::kFileRow;
        replaceAll(row, "{{HREF}}", htmlEscape(demoDownloadPath(file.name)));
        replaceAll(row, "{{NAME}}", htmlEscape(file.name));
        replaceAll(row, "{{SIZE}}", sizeText(file.size));
        rows += row;
    }
    std::string main = DemoPages::kFilesMain;
    replaceAll(main, "{{FILE_ROWS}}", rows);
    return main;
}

// Reads the decimal number at the start of sRest up to the next slash and removes
// it from sRest; nothing when the segment is empty, not all digits or too long.
std::optional<int> takeNumberSegment(std::string& sRest)
{
    const std::size_t end = sRest.find('/');
    const std::string segment = sRest.substr(0, end);
    if (segment.empty() || segment.size() > 6 || segment.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    sRest = end == std::string::npos ? std::string() : sRest.substr(end);
    return std::stoi(segment);
}

bool takePrefix(std::string& sPath, const std::string& sPrefix)
{
    if (sPath.compare(0, sPrefix.size(), sPrefix) != 0)
        return false;
    sPath.erase(0, sPrefix.size());
    return true;
}

DemoResponse notFound()
{
    return {404, renderPage("Not found", Brand::Orbisk, DemoPages::kNotFoundMain), 0, std::string()};
}

} // namespace

std::string htmlEscape(const std::string& sText)
{
    std::string out;
    out.reserve(sText.size());
    for (char ch : sText) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::string demoDownloadPath(const std::string& sName)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string path = kDownloadPathPrefix;
    for (char ch : sName) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            path += ch;
        } else {
            path += '%';
            path += kHex[byte >> 4];
            path += kHex[byte & 0x0f];
        }
    }
    return path;
}

DemoResponse demoResponse(const std::string& sPath, const std::string& sUuid, const std::vector<DemoFile>& files,
    const std::string& sAuthorization)
{
    std::string path = sPath;
    while (path.compare(0, 2, "//") == 0)
        path.erase(0, 1);

    Brand brand = Brand::Orbisk;
    DemoResponse response;
    if (takePrefix(path, "/valtro/")) {
        brand = Brand::Valtro;
    } else if (takePrefix(path, "/VALTRO/")) {
        brand = Brand::ValtroUpper;
    } else if (takePrefix(path, "/other/")) {
        brand = Brand::Other;
    } else if (takePrefix(path, "/slow/")) {
        const std::optional<int> delay = takeNumberSegment(path);
        if (!delay || *delay > kMaxDelayMs)
            return notFound();
        response.delayMs = *delay;
    } else if (takePrefix(path, "/signin/")) {
        if (sAuthorization != kSignInAuthorization) {
            DemoResponse challenge = notFound();
            challenge.status = kUnauthorized;
            challenge.body = renderPage("Sign-in required", brand, DemoPages::kSignInRequiredMain);
            challenge.wwwAuthenticate = "Basic realm=\"Orbisk demo\"";
            return challenge;
        }
    } else if (takePrefix(path, "/status/")) {
        const std::optional<int> status = takeNumberSegment(path);
        if (!status || *status < kMinErrorStatus || *status > kMaxErrorStatus)
            return notFound();
        response.status = *status;
    }
    if (path.empty() || path.front() != '/')
        path.insert(0, "/");
    while (path.compare(0, 2, "//") == 0)
        path.erase(0, 1);

    if (path == "/app/login") {
        std::string main = DemoPages::kLoginMain;
        replaceAll(main, "{{UUID}}", htmlEscape(sUuid));
        response.body = renderPage("Sign in", brand, main);
    } else if (path == "/app/files") {
        response.body = renderPage("Files", brand, filesMain(files));
    } else if (path == "/app/unguarded") {
        response.body = renderPage("Unguarded drops", brand, DemoPages::kUnguardedMain, false);
    } else if (path == "/qz4n-test") {
        response.body = renderPage("Connection test", brand, DemoPages::kTestMain);
    } else if (path == "/") {
        response.body = renderPage("Welcome", brand, DemoPages::kIndexMain);
    } else {
        return notFound();
    }
    return response;
}
