// The browser's HTTP: the page's fetch, with the desktop's time limits (connecting, whole
// answer), size cap (the announced length, then a running count as the body streams in) and
// redirect rule (same host, never from https to http). Answers wait in the page until poll()
// hands them to their callbacks on the game's thread, as on the desktop.

#include "engine/http.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {

namespace {

// Starts one fetch and returns at once; the outcome is later pushed to http.done, where fetch_take
// finds it. The strings and the body are copied out of the program's memory before this returns,
// because the caller's buffers, a temporary among them, may be gone while the request is still
// running. Both timers end the request through fail, which keeps the first reason.
EM_JS(void, fetch_start, (double id, const char* methodText, const char* urlText, const char* headersText,
                          const char* bodyData, int bodyLength, double connectMs, double totalMs, double maxBytes), {
    const http = Module.glimmerlyHttp || (Module.glimmerlyHttp = {done: [], live: new Map()});
    const method = UTF8ToString(methodText);
    const url = UTF8ToString(urlText);
    const headers = JSON.parse(UTF8ToString(headersText));
    const body = method === "POST" ? HEAPU8.slice(bodyData, bodyData + bodyLength) : undefined;
    const controller = new AbortController();
    const live = {controller: controller, cancelled: false, reason: null};
    http.live.set(id, live);
    const fail = (reason) => {
        if (live.reason === null) live.reason = reason;
        controller.abort();
    };
    const connectTimer = setTimeout(() => fail("could not connect within " + connectMs + " ms"), connectMs);
    const totalTimer = setTimeout(() => fail("no whole answer within " + totalMs + " ms"), totalMs);
    const finish = (status, bytes, error) => {
        clearTimeout(connectTimer);
        clearTimeout(totalTimer);
        http.live.delete(id);
        if (!live.cancelled) http.done.push({id: id, status: status, bytes: bytes, error: error});
    };
    const tooLarge = "the answer is larger than " + maxBytes + " bytes";
    (async () => {
        try {
            // An address that does not parse throws here and ends in the catch below, so it too is
            // reported as a failed answer.
            const from = new URL(url);
            const sent = new Headers();
            for (const header of headers) {
                try { sent.append(header[0], header[1]); } catch (e) {}  // one the browser sets itself
            }
            const response = await fetch(url, {method: method, headers: sent, body: body, signal: controller.signal,
                                               redirect: "follow", cache: "no-store"});
            // fetch resolves once the response headers are in, so the connect limit covers the
            // time up to then; the total limit keeps running while the body streams.
            clearTimeout(connectTimer);
            if (response.redirected) {
                const to = new URL(response.url);
                if (to.hostname !== from.hostname) throw new Error("refused a redirect to another host (" + to.hostname + ")");
                if (from.protocol === "https:" && to.protocol !== "https:") throw new Error("refused a redirect from https to http");
            }
            // A missing length counts as 0 and passes; the running count below then enforces the
            // limit.
            if (Number(response.headers.get("Content-Length") || 0) > maxBytes) throw new Error(tooLarge);
            const chunks = [];
            let received = 0;
            if (response.body) {
                const reader = response.body.getReader();
                for (;;) {
                    const part = await reader.read();
                    if (part.done) break;
                    received += part.value.length;
                    // Checked before the chunk is kept: with a limit of 1000, chunks of 600 and
                    // 600 stop at 1200, while exactly 1000 bytes pass.
                    if (received > maxBytes) {
                        reader.cancel();
                        throw new Error(tooLarge);
                    }
                    chunks.push(part.value);
                }
            }
            // Joins the chunks in order of arrival: 600 and 300 bytes land at offsets 0 and 600.
            const bytes = new Uint8Array(received);
            let at = 0;
            for (const chunk of chunks) {
                bytes.set(chunk, at);
                at += chunk.length;
            }
            finish(response.status, bytes, null);
        } catch (e) {
            // An abort by a timer rejects with a generic message, so the reason noted by fail goes
            // first. Status 0 means no usable answer.
            finish(0, null, live.reason || e.message || String(e));
        }
    })();
});

// The flag is set before the abort, so when the fetch rejects, finish queues nothing. An answer
// already queued is no longer live and stays there; takeFinished drops it because its id has left
// the active map.
EM_JS(void, fetch_cancel, (double id), {
    const http = Module.glimmerlyHttp;
    const live = http && http.live.get(id);
    if (!live) return;
    live.cancelled = true;
    live.controller.abort();
    http.live.delete(id);
});

// The oldest finished answer: its id (0 when none), status, body (malloc'ed) and error.
EM_JS(double, fetch_take, (int* status, int* length, char** body, char** error), {
    const http = Module.glimmerlyHttp;
    if (!http || http.done.length === 0) return 0;
    const answer = http.done.shift();
    setValue(status, answer.status, "i32");
    const bytes = answer.bytes || new Uint8Array(0);
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    setValue(length, bytes.length, "i32");
    setValue(body, copy, "i32");
    if (answer.error !== null) {
        // One byte more for the terminating zero, which lengthBytesUTF8 does not count.
        // takeFinished frees this buffer and the body.
        const size = lengthBytesUTF8(answer.error) + 1;
        const text = _malloc(size);
        stringToUTF8(answer.error, text, size);
        setValue(error, text, "i32");
    } else {
        setValue(error, 0, "i32");
    }
    return answer.id;
});

}  // namespace

// The C++ half of each request: the page knows only the id, while the callback and the download
// path wait here under the same id.
struct Http::Impl {
    struct Waiting {
        HttpCallback callback;
        std::optional<std::filesystem::path> downloadTo;
    };
    struct Completion {
        RequestId id;
        HttpCallback callback;
        HttpResponse response;
    };
    std::map<RequestId, Waiting> active;
    std::vector<Completion> refused;  // delivered as errors on the next poll
    // The batch poll() is handing out, null outside it; it lets cancel() reach answers that have
    // already left the active map.
    std::vector<Completion>* delivering = nullptr;
    std::vector<SentRequest> sent;
    // Starts at 1 because fetch_take returns 0 for "nothing finished".
    RequestId nextId = 1;

    std::vector<Completion> takeFinished();
};

// Collects the refused requests first, then the page's answers until none is left. No callback
// runs here, so the maps and queues are settled before poll() calls out.
std::vector<Http::Impl::Completion> Http::Impl::takeFinished() {
    std::vector<Completion> batch = std::exchange(refused, {});
    for (;;) {
        int status = 0, length = 0;
        char* body = nullptr;
        char* error = nullptr;
        auto id = RequestId(fetch_take(&status, &length, &body, &error));
        if (id == 0) break;
        HttpResponse response;
        response.status = status;
        if (error) {
            response.isError = true;
            response.error = error;
        } else {
            // The length is passed explicitly, so a body with zero bytes in it arrives whole.
            response.body.assign(body, std::size_t(length));
        }
        std::free(body);
        std::free(error);
        // Taking the entry out ends the request's time in the active map; an id no longer there
        // was cancelled, and its answer is dropped after its buffers are freed.
        auto waiting = active.extract(id);
        if (waiting.empty()) continue;
        // For a download, a status from 200 to 299 writes the body to the file. A 404 writes
        // nothing and leaves response.file unset, without setting isError; a failed write sets
        // isError but keeps the status. In each case the body is cleared.
        if (auto& file = waiting.mapped().downloadTo; file && !response.isError) {
            bool success = status >= 200 && status < 300;
            if (success && Files::writeFileDurably(*file, response.body)) {
                response.file = *file;
            } else if (success) {
                response.isError = true;
                response.error = "cannot keep the download in " + file->string();
            }
            response.body.clear();
        }
        batch.push_back({id, std::move(waiting.mapped().callback), std::move(response)});
    }
    return batch;
}

Http::Http() : impl_(std::make_unique<Impl>()) {}

// Requests still waiting are aborted in the page, and their callbacks are never called.
Http::~Http() {
    for (const auto& [id, waiting] : impl_->active) fetch_cancel(double(id));
}

// A refused request still gets an id and waits for the next poll(), so the callback is not run
// from inside this call. It is not recorded in sent.
RequestId Http::request(HttpRequest request, HttpCallback callback) {
    RequestId id = impl_->nextId++;
    if (auto refusal = refusalOf(request, offline_)) {
        HttpResponse response;
        response.isError = true;
        response.error = *refusal;
        impl_->refused.push_back({id, std::move(callback), std::move(response)});
        return id;
    }
    nlohmann::json headers = request.headers;
    fetch_start(double(id), request.method.c_str(), request.url.c_str(), headers.dump().c_str(), request.body.data(),
                int(request.body.size()), double(request.connectTimeoutMs), double(request.timeoutMs),
                double(request.maxBytes));
    // Adding the entry after the start is in time even if the fetch fails at once, since answers
    // are matched to ids only in takeFinished().
    impl_->active.emplace(id, Impl::Waiting{std::move(callback), request.downloadTo});
    impl_->sent.push_back({request.method, request.url, request.headers, request.body, Runtime::nowIfAny()});
    return id;
}

// Looks wherever the request may be: running or finished in the page, refused and waiting, or in
// the batch being delivered. There the callback is only cleared, since erasing the element would
// upset the loop in poll().
void Http::cancel(RequestId id) {
    if (impl_->active.erase(id) > 0) fetch_cancel(double(id));
    std::erase_if(impl_->refused, [id](const Impl::Completion& c) { return c.id == id; });
    if (impl_->delivering)
        for (auto& completion : *impl_->delivering)
            if (completion.id == id) completion.callback = nullptr;
}

// The browser checks certificates against its own trust store; a page cannot name another.
void Http::setCaBundle(std::filesystem::path) {}

// The page cannot wait: answers arrive between frames.
void Http::poll(int) {
    std::vector<Impl::Completion> batch = impl_->takeFinished();
    if (batch.empty()) return;
    // A callback may call poll() itself, so the outer batch is remembered and put back afterwards.
    auto* outer = impl_->delivering;
    impl_->delivering = &batch;
    for (auto& completion : batch) {
        // Moved out first, so a callback that cancels its own id clears the emptied slot and not
        // the function that is running.
        HttpCallback callback = std::move(completion.callback);
        if (callback) callback(completion.response);
    }
    impl_->delivering = outer;
}

// Counts a request until poll() takes its answer, so one finished in the page or refused still
// counts.
std::size_t Http::inFlight() const { return impl_->active.size() + impl_->refused.size(); }

// Hands over the record of started requests and leaves it empty, so each is reported once.
std::vector<SentRequest> Http::takeSent() { return std::exchange(impl_->sent, {}); }

}  // namespace engine
