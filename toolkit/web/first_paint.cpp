// Writes the page as the browser first draws it, at build time: the page's template with the stylesheet
// inside it and the main window in it as the program first shows it, from the program's own table and
// the markup the program makes its windows from. Run by the build under node:
//   first_paint <template.html> <style.css> <index.html>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/program.h"
#include "toolkit/web/markup.h"

namespace {

bool read(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Replaces the one place marked <!-- zoddle:name --> in the page.
bool fill(std::string& page, std::string_view name, const std::string& with) {
    const std::string mark = "<!-- zoddle:" + std::string(name) + " -->";
    const std::size_t at = page.find(mark);
    if (at == std::string::npos || page.find(mark, at + 1) != std::string::npos) {
        std::fprintf(stderr, "first_paint: the template needs %s once\n", mark.c_str());
        return false;
    }
    page.replace(at, mark.size(), with);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: first_paint <template.html> <style.css> <index.html>\n", stderr);
        return 2;
    }
    std::string page, style;
    if (!read(argv[1], page) || !read(argv[2], style)) {
        std::fprintf(stderr, "first_paint: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const zoddle::WindowRegistry& windows = zoddle::programWindows();
    const int main = windows.slotOf("Form1");
    const zoddle::web::WindowMarkup form1 =
        zoddle::web::windowMarkup(windows.description(main), main, zoddle::web::MarkupState::FirstShown);
    // Served as anything at all (text/plain too), the page is styled: the stylesheet is part of it.
    if (!fill(page, "style", "<style>\n" + style + "</style>") || !fill(page, "main-window", form1.frame) ||
        !fill(page, "taskbar", form1.task))
        return 1;
    std::ofstream out(argv[3], std::ios::binary);
    out << page;
    if (!out.flush()) {
        std::fprintf(stderr, "first_paint: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
