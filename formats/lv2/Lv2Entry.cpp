// The LV2 entry points: the plug-ins (stereo, then mono) and their editor.

#include "Lv2Plugin.h"
#include "Lv2Ui.h"
#include "Lv2Uris.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>

namespace
{
const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    // A null feature array counts as empty, and the first entry with a matching URI wins, even if
    // its data is null.
    for (auto* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}

bool hasFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, uri) == 0)
            return true;
    return false;
}

template <int channels>
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    // Without the URID map or with a rate that is not positive, no plug-in is made and the host
    // gets null.
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    if (map == nullptr || sampleRate <= 0.0)
        return nullptr;
    return new Lv2Plugin (channels, sampleRate, map);
}

Lv2Plugin& plugin (LV2_Handle handle) { return *static_cast<Lv2Plugin*> (handle); }

const void* pluginExtension (const char* uri)
{
    // Built once and shared by every instance; the results of save and restore go back to the host
    // unchanged.
    static const LV2_State_Interface state {
        [] (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle sh, uint32_t, const LV2_Feature* const*) { return plugin (h).save (store, sh); },
        [] (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle sh, uint32_t, const LV2_Feature* const*)
        { return plugin (h).restore (retrieve, sh); }
    };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

template <int channels>
const LV2_Descriptor* descriptor (const char* uri)
{
    // There is one static descriptor per channel count, built on its first call with that call's
    // URI; later calls return it as it stands.
    static const LV2_Descriptor d {
        uri,
        instantiate<channels>,
        [] (LV2_Handle h, uint32_t port, void* data) { plugin (h).connect (port, data); },
        [] (LV2_Handle h) { plugin (h).activate(); },
        [] (LV2_Handle h, uint32_t samples) { plugin (h).run (samples); },
        [] (LV2_Handle h) { plugin (h).deactivate(); },
        [] (LV2_Handle h) { delete static_cast<Lv2Plugin*> (h); },
        pluginExtension
    };
    return &d;
}

Lv2Ui& ui (LV2UI_Handle handle) { return *static_cast<Lv2Ui*> (handle); }

const void* uiExtension (const char* uri)
{
    // The resize callback treats the handle it receives as the editor, the same cast ui() makes
    // for the other calls.
    static const LV2UI_Idle_Interface idle { [] (LV2UI_Handle h) { return ui (h).idle(); } };
    static const LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle h, int width, int height) { return ui (h).resizeTo (width, height); } };
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;
    return nullptr;
}

LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                            LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // The parent window and the widget slot are required; resize and touch are optional and may
    // stay null.
    Lv2Ui::Host host;
    host.write = write;
    host.controller = controller;
    host.parent = const_cast<void*> (featureData (features, LV2_UI__parent));
    host.resize = static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*> (featureData (features, LV2_UI__touch));
    if (host.parent == nullptr || widget == nullptr)
        return nullptr;

    // Instance access only for an instance of this binary's plug-ins.
    const bool ours = pluginUri != nullptr && (std::strcmp (pluginUri, Lv2Uris::stereoPlugin) == 0 || std::strcmp (pluginUri, Lv2Uris::monoPlugin) == 0);
    // The instance pointer is taken only when the feature is offered and the plug-in URI is one of
    // this binary's, since it is cast to Lv2Plugin.
    auto* instance = ours && hasFeature (features, LV2_INSTANCE_ACCESS_URI)
                         ? static_cast<Lv2Plugin*> (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI)))
                         : nullptr;

    auto editor = std::make_unique<Lv2Ui> (instance, host);
    // If no editor could be built, the unique pointer frees it and the host gets null; on success
    // the host owns it until the cleanup lambda deletes it.
    if (! editor->hasEditor())
        return nullptr;
    *widget = editor->getWidget();
    return editor.release();
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // Indices 0 and 1 follow the description's stereo-then-mono order, and any other index ends
    // the host's scan.
    switch (index)
    {
        case 0: return descriptor<2> (Lv2Uris::stereoPlugin);
        case 1: return descriptor<1> (Lv2Uris::monoPlugin);
        default: return nullptr;
    }
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor d {
        Lv2Uris::editor,
        instantiateUi,
        [] (LV2UI_Handle h) { delete static_cast<Lv2Ui*> (h); },
        [] (LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* buffer) { ui (h).portEvent (port, size, format, buffer); },
        uiExtension
    };
    // Only the single editor, at index 0.
    return index == 0 ? &d : nullptr;
}
