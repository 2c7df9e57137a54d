-- wrk script: the mixed load of the game's busiest commands against a seeded server.
--   wrk -t4 -c4 -d30s -s server/load/mixed.lua http://127.0.0.1:PORT -- DATA_DIR [MODE [FROM [THREADS]]]
-- MODE "mixed" (default): 70 % Games_GetLeaderboard, 20 % Games_ReportScore,
-- 10 % Games_GetAppRequests, each for a random logged-in player (DATA_DIR/load/players.txt)
-- and level; the score reports are the seeded, correctly checked ones (reports.txt), read in
-- order from line FROM (default 1; THREADS, default 4, is wrk's -t) so that every one is a new
-- best. Restore the seeded database before each run: reports already sent are bests no more.
-- MODE "bigfriends": only the leaderboard of player 10000000, who has 500 friends;
-- "leaderboard", "report", "requests": one command of the mix alone; "ceiling": GET /health/live,
-- the HTTP layer's own rate without the database.

local common = "av=147&platform=win&model=Desktop+PC&platformVersion=10&ctry=US&lang=en&ftu=1700000000" ..
    "&avwi=147&tslu=0&nsc=1&ltsd=0&nds=0&kindle=false&nook=false&ifa=&ifate=&ifv=&fps=60&did=load" ..
    "&realAppLovinPlugin=true&realChartboostPlugin=true"
local headers = {["Content-Type"] = "application/x-www-form-urlencoded", ["Accept-Language"] = "en-US"}
local players, reports, mode, levels = {}, {}, "mixed", 100
local statuses = {}
local threads, nextReport, reportStep = {}, 1, 1

-- Each thread walks its own share of the reports in file order, so each is a new best.
function setup(thread)
    threads[#threads + 1] = thread
    thread:set("first", #threads)
end

function init(args)
    local dir = args[1] or error("pass the data directory after --")
    mode = args[2] or "mixed"
    for line in io.lines(dir .. "/load/players.txt") do
        local id, token = line:match("^(%d+) (%x+)$")
        players[#players + 1] = "&faid=481516234200917&fid=" .. id .. "&ftok=" .. token
    end
    for line in io.lines(dir .. "/load/reports.txt") do reports[#reports + 1] = line end
    local from, count = tonumber(args[3] or "1"), tonumber(args[4] or "4")
    nextReport, reportStep = from + (first or 1) - 1, count
    math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)"), 16) % 100000)
end

local function post(body)
    return wrk.format("POST", "/es/s/CP", headers, body .. "&" .. common)
end

local function leaderboard(player)
    return post("Command=Games_GetLeaderboard&level_id=L_" .. math.random(levels) .. player)
end

function request()
    if mode == "bigfriends" then return leaderboard(players[1]) end
    if mode == "ceiling" then return wrk.format("GET", "/health/live") end
    local pick = ({mixed = math.random(100), leaderboard = 1, report = 80, requests = 100})[mode]
    local player = players[math.random(#players)]
    if pick <= 70 then return leaderboard(player) end
    if pick <= 90 then
        local report = reports[nextReport]
        if not report then error("reports.txt is used up: seed afresh with more --reports") end
        nextReport = nextReport + reportStep
        return post(report)
    end
    return post("Command=Games_GetAppRequests&delete=false" .. player)
end

function response(status, headers, body)
    statuses[status] = (statuses[status] or 0) + 1
    if status ~= 200 and not statuses.reported then
        statuses.reported = true
        io.stderr:write("first non-200 answer: " .. status .. " " .. body:sub(1, 200) .. "\n")
    end
end

function done(summary, latency, requests)
    io.write(string.format("requests %d, %.0f req/s, p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms, " ..
        "non-2xx %d, socket errors %d\n",
        summary.requests, summary.requests / (summary.duration / 1e6),
        latency:percentile(50) / 1000, latency:percentile(90) / 1000, latency:percentile(99) / 1000,
        latency.max / 1000, summary.errors.status,
        summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
