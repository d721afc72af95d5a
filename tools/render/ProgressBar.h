#pragma once

// A one-line progress bar for a terminal: redrawn in place, only when the shown percentage moves.

#include <ostream>

class ProgressBar
{
public:
    ProgressBar (std::ostream& stream, bool enabled);
    ~ProgressBar();

    void update (double proportion);
    // Clears the bar's line, so that other messages can be printed; the next update draws it again.
    void hide();
    void finish();

private:
    static constexpr int width = 40; // characters between the brackets
    std::ostream& out;
    bool enabled;
    int lastPercent = -1;
    bool drawn = false;
};
