/*
 * Answers questions about what the X display shows: the mean brightness of a screen area, whether
 * a pop-up covers a point, which window gets the keyboard focus, and where a program's innermost
 * shown window lies. Each function opens its own Connection, and that Connection closes the
 * display when the function returns, so no X state lasts from one call to the next. Window
 * searches walk the children that XQueryTree lists and keep only those that isShown accepts. Every
 * rectangle given or returned is in root-window (screen) pixels.
 */
#include "Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screen
{
namespace
{
// One short-lived connection per question, so nothing here depends on the framework's own.
struct Connection
{
    // XOpenDisplay with nullptr uses the DISPLAY environment variable; display stays null when no
    // server answers, and every function checks for that before using it.
    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    Display* display;
};

// Fills `attributes` as it tests, so callers take position and size from the same query; false
// when the window is gone or it or an ancestor is unmapped.
bool isShown (Display* display, ::Window window, XWindowAttributes& attributes)
{
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}
} // namespace

double meanBrightness (juce::Rectangle<int> area)
{
    Connection c;
    // -1 lies outside the 0 to 255 range, so a caller can tell "no reading" from a black area.
    if (c.display == nullptr || area.isEmpty())
        return -1.0;
    double sum = 0.0;
    if (auto* image = XGetImage (c.display, DefaultRootWindow (c.display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                 (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                // Red, green and blue come from bits 16-23, 8-15 and 0-7, weighted 0.3, 0.59 and
                // 0.11; the weights sum to 1, so white gives 255 and pure red gives 76.5.
                sum += ((pixel >> 16) & 0xff) * 0.3 + ((pixel >> 8) & 0xff) * 0.59 + (pixel & 0xff) * 0.11;
            }
        }
        XDestroyImage (image);
    }
    return sum / (double) (area.getWidth() * area.getHeight());
}

bool popupShowsAt (juce::Point<int> point, juce::Rectangle<int> except)
{
    Connection c;
    if (c.display == nullptr)
        return false;
    bool found = false;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (c.display, DefaultRootWindow (c.display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && ! found; ++i)
        {
            XWindowAttributes a {};
            // Only override-redirect windows count, the kind menus use so that no window manager
            // frames or moves them.
            if (! isShown (c.display, children[i], a) || ! a.override_redirect)
                continue;
            const juce::Rectangle<int> bounds (a.x, a.y, a.width, a.height);
            // A pop-up whose bounds equal `except` is ignored even when it covers the point.
            found = bounds.contains (point) && bounds != except;
        }
        XFree (children);
    }
    return found;
}

void focusWindowUnderPointer()
{
    Connection c;
    if (c.display == nullptr)
        return;
    ::Window window = DefaultRootWindow (c.display), root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // Descends through the child under the pointer at each level until XQueryPointer reports no
    // child (0), ending at the deepest window there.
    while (XQueryPointer (c.display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) && child != 0)
        window = child;
    XSetInputFocus (c.display, window, RevertToParent, CurrentTime);
    // XSync waits until the server has handled the focus request, so focus is set before the
    // connection closes.
    XSync (c.display, False);
}

juce::Rectangle<int> innermostWindowOf (const juce::String& programClass)
{
    Connection c;
    if (c.display == nullptr)
        return {};
    const auto rootWindow = DefaultRootWindow (c.display);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ::Window top = 0;
    if (XQueryTree (c.display, rootWindow, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && top == 0; ++i)
        {
            XWindowAttributes a {};
            XClassHint hint {};
            if (! isShown (c.display, children[i], a) || XGetClassHint (c.display, children[i], &hint) == 0)
                continue;
            // The first shown top-level whose resource name matches and that is more than one
            // pixel wide wins; XGetClassHint allocated both strings, which are freed at once.
            if (programClass == hint.res_name && a.width > 1)
                top = children[i];
            XFree (hint.res_name);
            XFree (hint.res_class);
        }
        XFree (children);
    }
    if (top == 0)
        return {};

    // Down the first shown child at every level: the host's frame, its socket, the plug-in.
    auto window = top;
    for (;;)
    {
        ::Window next = 0;
        if (XQueryTree (c.display, window, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && next == 0; ++i)
            {
                XWindowAttributes a {};
                if (isShown (c.display, children[i], a) && a.width > 1 && a.height > 1)
                    next = children[i];
            }
            XFree (children);
        }
        if (next == 0)
            break;
        window = next;
    }
    XWindowAttributes a {};
    if (! isShown (c.display, window, a))
        return {};
    int x = 0, y = 0;
    ::Window unused = 0;
    // Window attributes give x and y relative to the parent, so the origin is translated into root
    // coordinates.
    XTranslateCoordinates (c.display, window, rootWindow, 0, 0, &x, &y, &unused);
    return { x, y, a.width, a.height };
}
} // namespace screen
