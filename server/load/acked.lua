-- wrk script for the kill loop: every request is a write the server must keep once it has
-- answered it. Half add 1 to level L_1's plays (Games_ReportLevelStats), half send one app
-- request (the social provider). Prints how many of each were acknowledged with 200.
--   wrk -t2 -c2 -d3s -s server/load/acked.lua URL -- TOKEN FRIEND_ID
local token, friend
local threads = {}
local stats = "Command=Games_ReportLevelStats&game=quarn&level=L_1&numPlayed=1&numSuccess=0&totalScore=0" ..
    "&totalScoreOnSuccess=0&totalMovesLeftOnSuccess=0&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0" ..
    "&total3Stars=0&av=147&platform=win"
local form = {["Content-Type"] = "application/x-www-form-urlencoded"}
local last

function setup(thread)
    threads[#threads + 1] = thread
    thread:set("tid", #threads)
end

-- Each report names player 1 and an id of its own: a report id seen before counts nothing.
function init(args)
    token, friend = args[1], args[2]
    acked_stats, acked_requests, sent = 0, 0, 0
    math.randomseed(os.time() * 1000 + tid * 7919 + math.floor(os.clock() * 1000000))
    run_id = string.format("%x%08x%08x", tid, math.random(0, 0x7fffffff), math.random(0, 0x7fffffff))
end

function request()
    sent = sent + 1
    if sent % 2 == 0 then
        last = "stats"
        return wrk.format("POST", "/es/s/CP", form,
            stats .. "&fid=1&ftok=" .. token .. "&rid=" .. run_id .. "-" .. string.format("%x", sent))
    end
    last = "request"
    return wrk.format("POST", "/graph/me/apprequests", form,
        "to=" .. friend .. "&data=request.life&access_token=" .. token)
end

-- One connection per thread and one request in flight on it: the answer is to `last`.
function response(status, headers, body)
    if status == 200 then
        if last == "stats" then acked_stats = acked_stats + 1 else acked_requests = acked_requests + 1 end
    end
end

function done(summary, latency, requests)
    local stats_total, requests_total, attempts = 0, 0, 0
    for _, t in ipairs(threads) do
        stats_total = stats_total + t:get("acked_stats")
        requests_total = requests_total + t:get("acked_requests")
        attempts = attempts + t:get("sent")
    end
    io.write(string.format("acked %d %d sent %d\n", stats_total, requests_total, attempts))
end
