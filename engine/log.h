// Debug log: every line goes to stderr and, once a log file is set, to that file too.
// Tests may capture lines to check that a failure was reported.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng::log {

void line(const std::string& text);

// Opens (appends to) the log file; an empty path closes it.
void setFile(const std::string& path);

// Silences stderr output (tests keep their console readable); the file and captures still get lines.
void setQuiet(bool quiet);

// Every line logged while the returned capture lives is appended to it.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;

private:
    friend void line(const std::string&);
    std::vector<std::string> lines_;
};

}  // namespace eng::log
