/*
 * Follows the editor's top-level component as a listener. After each hierarchy change, resize or
 * visibility change, it writes X11 normal size hints with minimum, maximum and size all equal to
 * the window's current pixel size. Writing happens only for a non-resizable peer whose X window
 * has a parent other than the root. The listener moves whenever the top-level component changes,
 * and is dropped on destruction or when that component is deleted.
 */
#if defined(__linux__) || defined(__FreeBSD__)
 // Set before the framework header so its X11 declarations (XWindowSystem, X11Symbols, ::Window
 // and the size-hint flags) are visible here.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include "EmbeddedSizeHints.h"

EmbeddedSizeHints::EmbeddedSizeHints (juce::Component& editorIn) : editor (editorIn) {}

EmbeddedSizeHints::~EmbeddedSizeHints() { follow (nullptr); }

void EmbeddedSizeHints::editorHierarchyChanged()
{
    auto* topLevel = editor.getTopLevelComponent();
    // An editor that is its own top level has no outer window, so following stops.
    follow (topLevel == &editor ? nullptr : topLevel);
    write();
}

void EmbeddedSizeHints::follow (juce::Component* topLevel)
{
    // Following the same window again keeps one listener registration instead of adding a second.
    if (topLevel == window)
        return;
    if (window != nullptr)
        window->removeComponentListener (this);
    window = topLevel;
    if (window != nullptr)
        window->addComponentListener (this);
}

void EmbeddedSizeHints::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        write();
}

void EmbeddedSizeHints::componentVisibilityChanged (juce::Component&) { write(); }

// The deleted window is forgotten so the destructor never touches it.
void EmbeddedSizeHints::componentBeingDeleted (juce::Component&) { follow (nullptr); }

void EmbeddedSizeHints::write()
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    // A resizable window gets no fixed hints.
    if (peer == nullptr || (peer->getStyleFlags() & juce::ComponentPeer::windowIsResizable) != 0)
        return;
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* x = juce::X11Symbols::getInstance();
    if (system == nullptr || x == nullptr || system->getDisplay() == nullptr)
        return;
    auto* display = system->getDisplay();
    const auto handle = (::Window) peer->getNativeHandle();

    // The display lock is held across the queries and the write.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only a window inside another program's window: a top-level one is the window manager's.
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (x->xQueryTree (display, handle, &root, &parent, &children, &count) == 0)
        return;
    // xQueryTree allocates the child list, which is freed at once since only the parent is needed.
    if (children != nullptr)
        x->xFree (children);
    if (parent == root)
        return;

    // The window's size as the server has it, in pixels.
    ::Window unusedRoot = 0;
    int unusedX = 0, unusedY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (x->xGetGeometry (display, handle, &unusedRoot, &unusedX, &unusedY, &width, &height, &border, &depth) == 0)
        return;
    // If allocation fails, nothing is written.
    if (auto* hints = x->xAllocSizeHints())
    {
        hints->flags = USSize | PMinSize | PMaxSize;
        // An 800×500 window, for instance, gets 800×500 as its minimum, maximum and requested
        // size.
        hints->width = hints->min_width = hints->max_width = (int) width;
        hints->height = hints->min_height = hints->max_height = (int) height;
        x->xSetWMNormalHints (display, handle, hints);
        x->xFree (hints);
    }
#endif
}
