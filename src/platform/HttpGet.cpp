#include "platform/HttpGet.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <type_traits>

namespace
{
struct Reply
{
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
};

size_t AppendToReply(char* data, size_t size, size_t count, void* user)
{
    Reply& reply = *static_cast<Reply*>(user);
    if (reply.body.size() + size * count > reply.maxBytes)
    {
        reply.tooLarge = true;
        return 0;  // ends the transfer
    }
    reply.body.append(data, size * count);
    return size * count;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The host part of an address: between "//" and the next '/', ':' (outside brackets), '?' or '#'.
std::string HostOf(const std::string& url)
{
    const size_t start = url.find("//");
    if (start == std::string::npos)
        return std::string();
    size_t i = start + 2;
    const size_t at = url.find('@', i);
    const size_t end = url.find_first_of("/?#", i);
    if (at != std::string::npos && (end == std::string::npos || at < end))
        i = at + 1;
    if (i < url.size() && url[i] == '[')
    {
        const size_t close = url.find(']', i);
        return close == std::string::npos ? std::string() : url.substr(i, close - i + 1);
    }
    const size_t stop = url.find_first_of(":/?#", i);
    return Lower(url.substr(i, stop == std::string::npos ? std::string::npos : stop - i));
}

bool IsLoopbackHost(const std::string& host)
{
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

std::string PlainWords(CURLcode code)
{
    switch (code)
    {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "The update site could not be found: check its address and the network connection.";
    case CURLE_COULDNT_CONNECT:
        return "The update site did not answer.";
    case CURLE_OPERATION_TIMEDOUT:
        return "The update site took too long to answer.";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
        return "The update site sent the request on to an address that is not a secure (https) one.";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return "The update site's secure connection could not be checked.";
    case CURLE_ABORTED_BY_CALLBACK:
        return "The check was stopped.";
    default:
        return "The connection to the update site failed.";
    }
}

int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    return abort && abort->load(std::memory_order_acquire) ? 1 : 0;
}

// libcurl and the secure-connection libraries it brings are loaded by the first request, not with
// the program: a start checks for no update unless asked to.
struct CurlLibrary
{
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Loaded and initialised once, whichever thread comes first (libcurl's own initialisation is not
// thread-safe); null when the library or one of its functions is missing.
const CurlLibrary* Curl()
{
    static const CurlLibrary* const library = []() -> const CurlLibrary* {
        static CurlLibrary curl;
        void* const handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        const auto load = [handle](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            return function != nullptr;
        };
        if (!load(curl.global_init, "curl_global_init") || !load(curl.easy_init, "curl_easy_init") ||
            !load(curl.easy_setopt, "curl_easy_setopt") || !load(curl.easy_perform, "curl_easy_perform") ||
            !load(curl.easy_getinfo, "curl_easy_getinfo") || !load(curl.easy_cleanup, "curl_easy_cleanup") ||
            !load(curl.slist_append, "curl_slist_append") || !load(curl.slist_free_all, "curl_slist_free_all"))
            return nullptr;
        curl.global_init(CURL_GLOBAL_DEFAULT);
        return &curl;
    }();
    return library;
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { Curl()->easy_cleanup(curl); }
};
}  // namespace

bool IsAllowedHttpAddress(const std::string& url)
{
    const std::string scheme = Lower(url.substr(0, url.find("://")));
    if (scheme == "https")
        return !HostOf(url).empty();
    return scheme == "http" && IsLoopbackHost(HostOf(url));
}

bool HttpGetToFile(const std::string& path, const std::string& url, const std::string& agent,
                   const std::string& failureText, std::string& error, const std::atomic<bool>* abort,
                   const HttpGetLimits& limits)
{
    error.clear();
    if (!IsAllowedHttpAddress(url))
    {
        error = failureText + "\n\nThe update site's address must begin with https://.";
        return false;
    }
    const CurlLibrary* library = Curl();
    if (!library)
    {
        error = failureText + "\n\nThe network library (libcurl) could not be loaded.";
        return false;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(library->easy_init());
    if (!curl)
    {
        error = failureText + "\n\ncurl_easy_init";
        return false;
    }
    // The reply is small: it is gathered first, so that a refused request leaves no file behind.
    Reply reply;
    reply.maxBytes = limits.maxBytes;
    const bool loopback = IsLoopbackHost(HostOf(url));
    library->easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    library->easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.c_str());
    library->easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // A redirect is followed only to another https address: a reply never comes from plain http
    // unless asked of this machine.
    library->easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    library->easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 3L);
    library->easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, loopback ? "http,https" : "https");
    library->easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    library->easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    library->easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    library->easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    library->easy_setopt(curl.get(), CURLOPT_HTTPHEADER, nullptr);
    library->easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendToReply);
    library->easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
    library->easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    library->easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, CheckAbort);
    library->easy_setopt(curl.get(), CURLOPT_XFERINFODATA, abort);
    // Neither the reply nor the request may be served from a cache.
    curl_slist* headers = library->slist_append(nullptr, "Cache-Control: no-cache");
    headers = library->slist_append(headers, "Pragma: no-cache");
    library->easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    const CURLcode code = library->easy_perform(curl.get());
    library->slist_free_all(headers);
    if (reply.tooLarge)
    {
        error = failureText + "\n\nThe update site's reply is too long to be a version page.";
        return false;
    }
    if (code != CURLE_OK)
    {
        error = failureText + "\n\n" + PlainWords(code);
        return false;
    }
    long status = 0;
    if (library->easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
    {
        error = failureText + "\n\ncurl_easy_getinfo";
        return false;
    }
    if (status != 200)
    {
        error = failureText + "\n\nThe update site has no version page there (status " +
                (status > 0 ? std::to_string(status) : std::string("unknown")) + ").";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = failureText + "\n\nCouldn't open " + path + " for writing";
        return false;
    }
    const bool written = std::fwrite(reply.body.data(), 1, reply.body.size(), file) == reply.body.size();
    if (std::fclose(file) != 0 || !written)
    {
        std::remove(path.c_str());
        error = failureText + "\n\nCouldn't open " + path + " for writing";
        return false;
    }
    return true;
}
