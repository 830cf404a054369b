// The window's place between starts.
#include "platform/windowPlace.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/files.h"
#include "engine/log.h"

namespace plat {

namespace {
// Far beyond any desktop, far below any window: anything outside is damage.
constexpr int kLargest = 16384, kSmallest = 16;
// Checked before the file is read, so a damaged or foreign file is not loaded whole; the four
// numbers this file holds need far less.
constexpr std::uintmax_t kLargestFile = 4096;
}  // namespace

std::optional<WindowPlace> readWindowPlace(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    // Logs the reason and yields the empty result in one step, so each check below can return it
    // directly.
    auto refuse = [&](const std::string& why) -> std::optional<WindowPlace> {
        eng::log::line("Window place ignored, the window opens at its default: " + path + ": " + why);
        return std::nullopt;
    };
    if (!eng::isRegularFile(path)) return refuse("not a regular file");
    // On failure file_size gives the largest possible value and sets ec, so an unreadable size is
    // refused too.
    if (std::filesystem::file_size(path, ec) > kLargestFile || ec) return refuse("too large");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto json = eng::jsonParse(text.str());
    if (!json || !json->is_object()) return refuse("not a JSON object");
    WindowPlace p;
    struct Field {
        const char* key;
        int* value;
        int least, most;
    } fields[] = {{"x", &p.x, -kLargest, kLargest},
                  {"y", &p.y, -kLargest, kLargest},
                  {"width", &p.width, kSmallest, kLargest},
                  {"height", &p.height, kSmallest, kLargest}};
    // Each entry points into p, so one loop checks and fills all four. A refusal part-way drops p,
    // and no half-read place gets out.
    for (const Field& f : fields) {
        const auto it = json->find(f.key);
        if (it == json->end() || !it->is_number_integer()) return refuse(std::string("no whole number \"") + f.key + "\"");
        // Range-checked as long long before narrowing: 4294967296 cast straight to int would
        // become 0 and pass as an x.
        const auto v = it->get<long long>();
        if (v < f.least || v > f.most) return refuse(std::string("\"") + f.key + "\" out of range");
        *f.value = static_cast<int>(v);
    }
    return p;
}

bool writeWindowPlace(const std::string& path, const WindowPlace& p) {
    const eng::Json json = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}};
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << json.dump() << '\n';
        // Pushes buffered text out now, so a full disk shows in the stream state tested next.
        out.flush();
        if (!out) {
            eng::log::line("Window place not saved: " + tmp + ": the write failed");
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // The message is taken before remove, which overwrites ec.
        eng::log::line("Window place not saved: " + path + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace plat
