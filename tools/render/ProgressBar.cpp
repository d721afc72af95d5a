#include "ProgressBar.h"

#include <algorithm>
#include <string>

ProgressBar::ProgressBar (std::ostream& stream, bool isEnabled) : out (stream), enabled (isEnabled) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update (double proportion)
{
    if (! enabled)
        return;

    const int percent = std::clamp ((int) (proportion * 100.0), 0, 100);
    if (percent == lastPercent)
        return;
    lastPercent = percent;

    constexpr int width = 40;
    const int filled = percent * width / 100;
    out << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ') << "] "
        << percent << "%" << std::flush;
    drawn = true;
}

void ProgressBar::finish()
{
    if (drawn)
        out << "\n" << std::flush;
    drawn = false;
}
