/*
 * Runs HTTP requests on libcurl's multi interface without blocking the caller, apart from the wait
 * that a poll may ask for. A request becomes a transfer, which each poll moves forward; when curl
 * reports it done, its result joins a batch, and the callbacks run from that batch at the end of
 * the poll. Requests that cannot start take the same road as error results, so a callback is not
 * run inside the call that made the request. Redirects are judged here and put back as a new round
 * of the same transfer. No lock guards the shared state, so one object's calls belong on one
 * thread.
 */
#include "engine/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "engine/files.h"
#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The static local makes curl's global setup run once per process, however many clients are built;
// a failure is remembered too and not tried again.
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

constexpr int kMaxRedirects = 5;

// Other 3xx answers, such as 304, are not followed and reach the callback as ordinary responses.
bool isRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The scheme and host of an address, lower-cased; empty when it does not parse.
std::pair<std::string, std::string> schemeAndHost(const char* url) {
    std::pair<std::string, std::string> parts;
    CURLU* parsed = curl_url();
    // Both curl_url_cleanup and curl_free accept null, so the failure paths here need no checks of
    // their own.
    if (!parsed || curl_url_set(parsed, CURLUPART_URL, url, 0) != CURLUE_OK) {
        curl_url_cleanup(parsed);
        return parts;
    }
    for (auto [part, into] : {std::pair{CURLUPART_SCHEME, &parts.first}, std::pair{CURLUPART_HOST, &parts.second}}) {
        char* text = nullptr;
        if (curl_url_get(parsed, part, &text, 0) == CURLUE_OK) *into = lowerCase(text);
        curl_free(text);
    }
    curl_url_cleanup(parsed);
    return parts;
}

// Why a redirect from `from` to `to` is not followed, or nothing when it may be.
std::optional<std::string> redirectRefusal(const char* from, const char* to) {
    auto [fromScheme, fromHost] = schemeAndHost(from);
    auto [toScheme, toHost] = schemeAndHost(to);
    // The empty check comes first because two addresses that do not parse would both give an empty
    // host and so compare equal. A followed redirect repeats the request's own headers, so keeping
    // to one host keeps them from reaching another. Going from http to https on the same host
    // passes.
    if (toHost.empty() || toHost != fromHost) return "refused a redirect to another host (" + toHost + ")";
    if (fromScheme == "https" && toScheme != "https") return std::string("refused a redirect from https to http");
    return std::nullopt;
}

// The body is first written beside the target, so a failed download never leaves half a file.
struct Download {
    fs::path target;
    std::string temp;
    FILE* file = nullptr;

    // Empties the file for the answer of a followed redirect.
    bool restart() { return std::fflush(file) == 0 && ::ftruncate(::fileno(file), 0) == 0 && std::fseek(file, 0, SEEK_SET) == 0; }
    bool open(const fs::path& to) {
        target = to;
        temp = Files::temporaryTemplate(to);
        // mkostemp writes the name it chose back into `temp`, which the later rename and unlink
        // rely on.
        int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return false;
        file = ::fdopen(fd, "wb");
        if (!file) ::close(fd);
        return file != nullptr;
    }
    // Puts the finished file in place. The data is synced before the rename, so the target's name
    // does not come to stand for contents still unwritten.
    bool finish() {
        bool ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
        // fclose stands before `ok` so that the file is closed even when the flush or sync failed.
        ok = std::fclose(file) == 0 && ok;
        file = nullptr;
        if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) return false;
        // An empty name tells discard() that there is nothing left to remove.
        temp.clear();
        return true;
    }
    // Closes and deletes what finish() did not put in place; after a successful finish() it does
    // nothing, so it may be called either way.
    void discard() {
        if (file) std::fclose(file);
        file = nullptr;
        if (!temp.empty()) ::unlink(temp.c_str());
    }
};

}  // namespace

struct Http::Impl {
    // One request with everything curl points into while it runs: the error buffer, the post body
    // and the header list. It is held by unique_ptr because curl keeps its raw address, which must
    // stay the same while the owner moves between containers.
    struct Transfer {
        RequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        HttpCallback callback;
        std::string postBody;
        std::string responseBody;
        std::optional<Download> download;
        std::size_t maxBytes = 0;
        std::size_t received = 0;
        bool tooLarge = false;
        int redirects = 0;
        char errorText[CURL_ERROR_SIZE] = {};

        // Keeps the body in memory or in the download's file, and stops the transfer
        // (curl then fails it) once the answer runs past maxBytes.
        static size_t receive(char* data, size_t size, size_t count, void* target) {
            auto* transfer = static_cast<Transfer*>(target);
            const size_t bytes = size * count;
            // Subtracting keeps the sum from overflowing, and `received` never passes maxBytes, so
            // the difference cannot wrap. With maxBytes 100 and 90 received, a chunk of 10 is
            // taken and one of 11 stops the transfer.
            if (bytes > transfer->maxBytes - transfer->received) {
                transfer->tooLarge = true;
                return 0;
            }
            transfer->received += bytes;
            // With an item size of 1, fwrite returns bytes, which is what curl compares; a short
            // write, as on a full disk, makes curl fail the transfer.
            if (transfer->download) return std::fwrite(data, 1, bytes, transfer->download->file);
            transfer->responseBody.append(data, bytes);
            return bytes;
        }

        ~Transfer() {
            // The handle goes before the header list, which it still refers to. It must already be
            // out of the multi handle by then.
            if (easy) curl_easy_cleanup(easy);
            curl_slist_free_all(headers);
            if (download) download->discard();
        }
    };
    struct Completion {
        RequestId id;
        HttpCallback callback;
        HttpResponse response;
    };

    CURLM* multi = nullptr;
    // Transfers whose handles are in `multi`; the two are kept in step, so whoever takes an entry
    // out also removes its handle.
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    std::vector<Completion> refused;      // delivered as errors on the next poll
    std::vector<Completion>* delivering = nullptr;  // the batch whose callbacks are running
    std::vector<SentRequest> sent;
    RequestId nextId = 1;

    std::unique_ptr<Transfer> start(const HttpRequest& request, RequestId id, std::string& error);
    void collectFinished(std::vector<Completion>& batch);
    // Sends the transfer on to its same-host redirect; otherwise says why not.
    std::optional<std::string> follow(std::unique_ptr<Transfer>& transfer, long status);
};

// Builds a transfer and hands it to curl. On failure it sets `error` and returns null, and the
// transfer's destructor frees the handle, the headers and the temporary file made so far.
std::unique_ptr<Http::Impl::Transfer> Http::Impl::start(const HttpRequest& request, RequestId id,
                                                         std::string& error) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (!easy) {
        error = "cannot create a transfer";
        return nullptr;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, after a look at where they lead (follow()).
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    transfer->maxBytes = request.maxBytes;
    // This lets curl refuse at once when the announced length is too large; receive() counts the
    // bytes for answers that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Lets collectFinished() get from curl's handle back to this object.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    bool ownExpect = false;
    for (const auto& [name, value] : request.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
        constexpr std::string_view kExpect = "expect";
        if (std::equal(name.begin(), name.end(), kExpect.begin(), kExpect.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            ownExpect = true;
    }
    if (request.method == "POST") {
        // curl would otherwise wait for "100 Continue" before sending a large body.
        if (!ownExpect) transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        // curl does not copy POSTFIELDS, so the body lives in the transfer, where a 307 or 308 can
        // also send it again.
        transfer->postBody = request.body;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (request.downloadTo) {
        transfer->download.emplace();
        if (!transfer->download->open(*request.downloadTo)) {
            error = "cannot create a file beside " + request.downloadTo->string();
            return nullptr;
        }
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        error = "cannot start the transfer";
        return nullptr;
    }
    return transfer;
}

// Turns the transfers curl has finished into completions, except those sent on to a redirect,
// which return to `active` and end in a later poll.
void Http::Impl::collectFinished(std::vector<Completion>& batch) {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Copied before the handle is removed, since the message is no longer valid after that.
        CURLcode result = message->data.result;
        curl_multi_remove_handle(multi, message->easy_handle);
        // The extracted node owns the transfer to the end of this pass, so `transfer` stays valid
        // below and is freed once its result is in the batch.
        auto node = active.extract(transfer->id);

        HttpResponse response;
        if (result == CURLE_OK) curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.status);
        if (result == CURLE_OK && isRedirect(response.status)) {
            auto refusal = follow(node.mapped(), response.status);
            if (!refusal) {
                active.insert(std::move(node));
                continue;
            }
            response.status = 0;
            response.isError = true;
            response.error = *refusal;
        } else if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.isError = true;
            response.error = "the answer is larger than " + std::to_string(transfer->maxBytes) + " bytes";
        } else if (result != CURLE_OK) {
            response.isError = true;
            response.error = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result);
        } else {
            response.body = std::move(transfer->responseBody);
        }
        if (transfer->download) {
            // Only a 2xx answer replaces the target. After a 404, say, the temporary file is
            // dropped and whatever the target held before stays.
            bool success = result == CURLE_OK && response.status >= 200 && response.status < 300;
            if (success && transfer->download->finish()) {
                response.file = transfer->download->target;
            } else if (success) {
                response.isError = true;
                response.error = "cannot keep the download in " + transfer->download->target.string();
            }
            transfer->download->discard();
        }
        batch.push_back({transfer->id, std::move(transfer->callback), std::move(response)});
    }
}

// Needs the handle to be out of `multi` already, since a handle cannot be changed to a new round
// and added again while it is still there.
std::optional<std::string> Http::Impl::follow(std::unique_ptr<Transfer>& transfer, long status) {
    CURL* easy = transfer->easy;
    char* from = nullptr;
    char* to = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &from);
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &to);
    if (!from || !to) return "a redirect without an address";
    // The count starts at 0 and grows with each redirect followed, so five are followed and a
    // sixth is refused.
    if (transfer->redirects >= kMaxRedirects) return "more than " + std::to_string(kMaxRedirects) + " redirects";
    if (auto refusal = redirectRefusal(from, to)) return refusal;
    // As browsers do: 307 and 308 repeat the request, the others fetch the new address.
    if (status != 307 && status != 308) curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    const std::string next = to;  // `to` belongs to the handle, which the new address replaces
    curl_easy_setopt(easy, CURLOPT_URL, next.c_str());
    ++transfer->redirects;
    // The redirect's own body went through receive() like any other, so the count and the stored
    // bytes start over, and maxBytes applies to the next answer alone.
    transfer->received = 0;
    transfer->responseBody.clear();
    if (transfer->download && !transfer->download->restart()) return std::string("cannot restart the download");
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return std::string("cannot follow the redirect");
    return std::nullopt;
}

Http::Http() : impl_(std::make_unique<Impl>()) {
    if (curlReady()) impl_->multi = curl_multi_init();
    if (!impl_->multi) consoleLog("http: libcurl did not start; every request will fail");
}

// Drops what is pending without calling its callbacks. Handles leave the multi handle first, then
// are freed, and the multi handle goes last.
Http::~Http() {
    impl_->refused.clear();
    for (auto& [id, transfer] : impl_->active) curl_multi_remove_handle(impl_->multi, transfer->easy);
    impl_->active.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

// The caller gets an id even when the request is refused; the error then arrives through the
// callback in a later poll.
RequestId Http::request(HttpRequest request, HttpCallback callback) {
    RequestId id = impl_->nextId++;
    std::string error;
    if (auto refusal = refusalOf(request, offline_)) {
        error = *refusal;
    } else if (!impl_->multi) {
        error = "no HTTP client";
    } else if (auto transfer = impl_->start(request, id, error)) {
        // The callback is moved only once the start has succeeded, so that the error path below
        // still has it to pass on.
        transfer->callback = std::move(callback);
        impl_->active.emplace(id, std::move(transfer));
        // Only started requests are recorded, once each; the redirects they follow add no entry.
        impl_->sent.push_back({request.method, request.url, request.headers, request.body, Runtime::nowIfAny()});
        return id;
    }
    HttpResponse response;
    response.isError = true;
    response.error = error;
    impl_->refused.push_back({id, std::move(callback), std::move(response)});
    return id;
}

// Looks in each place a request can be: running, refused, or waiting its turn in the batch being
// delivered. In the batch the callback is only emptied, because poll() is walking that vector by
// index. An unknown id does nothing.
void Http::cancel(RequestId id) {
    if (auto it = impl_->active.find(id); it != impl_->active.end()) {
        curl_multi_remove_handle(impl_->multi, it->second->easy);
        impl_->active.erase(it);
    }
    std::erase_if(impl_->refused, [id](const Impl::Completion& c) { return c.id == id; });
    if (impl_->delivering)
        for (auto& completion : *impl_->delivering)
            if (completion.id == id) completion.callback = nullptr;
}

void Http::poll(int waitMs) {
    if (impl_->multi) {
        int running = 0;
        curl_multi_perform(impl_->multi, &running);
        // There is no wait when nothing runs or when a refused request already has a result to
        // deliver.
        if (waitMs > 0 && running > 0 && impl_->refused.empty()) {
            curl_multi_poll(impl_->multi, nullptr, 0, waitMs, nullptr);
            curl_multi_perform(impl_->multi, &running);
        }
    }
    std::vector<Impl::Completion> batch = std::move(impl_->refused);
    // A moved-from vector has no promised contents, so it is emptied explicitly. Requests refused
    // during the callbacks collect here for a later poll, so a callback that keeps retrying cannot
    // hold this one in a loop.
    impl_->refused.clear();
    if (impl_->multi) impl_->collectFinished(batch);
    if (batch.empty()) return;

    // Callbacks may start or cancel requests, so they run from this private copy.
    auto* outer = impl_->delivering;
    impl_->delivering = &batch;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // Moved out before the call, so a callback that cancels its own id does not destroy the
        // function while it runs.
        HttpCallback callback = std::move(batch[i].callback);
        if (callback) callback(batch[i].response);
    }
    // A callback may itself call poll(); this gives the outer call its batch back, so that
    // cancel() finds it again.
    impl_->delivering = outer;
}

// Results already taken into a batch are no longer counted, even if their callbacks have yet to
// run.
std::size_t Http::inFlight() const { return impl_->active.size() + impl_->refused.size(); }

// Hands over the record and leaves an empty one, so each sent request is returned once.
std::vector<SentRequest> Http::takeSent() { return std::exchange(impl_->sent, {}); }

}  // namespace engine
