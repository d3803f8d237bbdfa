// The browser build's size and speed against a bare page with the same seven controls in plain HTML:
// the bytes a first visit transfers (cache off), and the milliseconds from the start of navigation to
// the first frame after the main window is on the page. Prints "name: value" lines; never fails on a
// time.
//
//   web_first_paint SITE RUNS    SITE holds web/ (the build) and bare/ (the reference)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/driver/web/cdp.h"

using zoddle::testing::Chromium;
using zoddle::testing::jsonString;

namespace {

// Before any script of the page: note the first frame after an element with id Form1 is shown.
constexpr const char* kWatch = R"js(
window.__firstPaint = null;
(function () {
  function shown() {
    var w = document.getElementById('Form1');
    return w && !w.hidden && w.getBoundingClientRect().width > 0;
  }
  function check() {
    if (window.__firstPaint !== null || !shown()) return;
    window.__firstPaint = -1;
    requestAnimationFrame(function () { requestAnimationFrame(function () { window.__firstPaint = performance.now(); }); });
  }
  new MutationObserver(check).observe(document, {subtree: true, childList: true, attributes: true});
  document.addEventListener('DOMContentLoaded', check);
})();
)js";

struct Visit {
    double ms = 0;
    double bytes = 0;
};

Visit visit(Chromium& browser, const std::string& url) {
    browser.call("Page.navigate", "{\"url\":" + jsonString(url) + "}");
    for (int i = 0; i < 4000; ++i) {
        const zoddle::testing::Json done = browser.evaluate(
            "typeof window.__firstPaint === 'number' && window.__firstPaint > 0 && document.readyState === 'complete'");
        if (done.boolean) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const zoddle::testing::Json figures = browser.evaluate(
        "(function () { var bytes = 0; performance.getEntriesByType('navigation').concat("
        "performance.getEntriesByType('resource')).forEach(function (e) { bytes += e.transferSize; });"
        "return {ms: window.__firstPaint, bytes: bytes}; })()");
    return {figures["ms"].number, figures["bytes"].number};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The ratio of the medians with a 95 % bootstrap interval (2000 resamples of each side).
void ratio(const char* name, const std::vector<double>& program, const std::vector<double>& reference) {
    std::mt19937 random(16);
    std::vector<double> ratios;
    for (int i = 0; i < 2000; ++i) {
        std::vector<double> a, b;
        for (std::size_t j = 0; j < program.size(); ++j) a.push_back(program[random() % program.size()]);
        for (std::size_t j = 0; j < reference.size(); ++j) b.push_back(reference[random() % reference.size()]);
        ratios.push_back(median(a) / median(b));
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s: %.2f (95%% interval %.2f to %.2f)\n", name, median(program) / median(reference),
                ratios[ratios.size() * 25 / 1000], ratios[ratios.size() * 975 / 1000]);
}

void spread(const char* name, std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("%s: %.1f %s (min %.1f, quartiles %.1f to %.1f, max %.1f)\n", name, median(values), unit,
                values.front(), values[values.size() / 4], values[values.size() * 3 / 4], values.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SITE RUNS\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[2]);
    Chromium browser(argv[1], 1024, 768);
    browser.call("Network.enable");
    browser.call("Network.setCacheDisabled", R"({"cacheDisabled":true})");
    browser.call("Page.addScriptToEvaluateOnNewDocument", "{\"source\":" + jsonString(kWatch) + "}");
    std::vector<double> webMs, bareMs, webBytes, bareBytes;
    // One warm-up of each, then program and reference in alternation.
    for (int round = -1; round < runs; ++round) {
        const Visit web = visit(browser, browser.address() + "web/");
        const Visit bare = visit(browser, browser.address() + "bare/");
        if (round < 0) continue;
        webMs.push_back(web.ms);
        bareMs.push_back(bare.ms);
        webBytes.push_back(web.bytes);
        bareBytes.push_back(bare.bytes);
    }
    spread("web_transfer_bytes", webBytes, "B");
    spread("web_bare_transfer_bytes", bareBytes, "B");
    ratio("web_transfer_ratio", webBytes, bareBytes);
    spread("web_first_paint_ms", webMs, "ms");
    spread("web_bare_first_paint_ms", bareMs, "ms");
    ratio("web_first_paint_ratio", webMs, bareMs);
    std::printf("web_runs: %d visits of each page after one warm-up, alternating, cache off, headless Chromium\n",
                runs);
    return 0;
}
