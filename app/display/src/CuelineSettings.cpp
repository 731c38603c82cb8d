/*
 * Holds the user's settings in memory and passes changes on to the defaults store. The constructor
 * runs the storage migration, takes one snapshot of the stored document and fills the fields from
 * it, with a fallback for what is absent or of the wrong type. After that most setters go through
 * a few assign helpers, which update the field, hand the value to writer_ and emit a signal if the
 * value differs. The keys a setter writes have to match those the constructor reads. Derived
 * values, such as the palette, are computed from the fields on request.
 */
#include "quillaro/display/CuelineSettings.h"

#include <cmath>
#include <limits>

#include "quillaro/core/EditorTextSize.h"
#include "quillaro/core/StorageFolder.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/librarybrowser/StorageMigration.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {

namespace {

// Reads of the document as the initialiser found it; a value of another type is absent.
struct Stored {
    // Held by value, so later writes do not alter what is read from it.
    Json document;

    // A stored null counts as absent, so the callers' fallbacks apply to it too.
    const Json* at(std::string_view key) const {
        const auto it = document.find(std::string(key));
        return it == document.end() || it->is_null() ? nullptr : &*it;
    }
    // Booleans and numbers stand in for each other: true reads as 1 here, and boolean takes any
    // number other than 0 as true.
    std::optional<double> number(std::string_view key) const {
        const Json* v = at(key);
        if (v && v->is_number()) return v->get<double>();
        if (v && v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
        return std::nullopt;
    }
    std::optional<bool> boolean(std::string_view key) const {
        const Json* v = at(key);
        if (v && v->is_boolean()) return v->get<bool>();
        if (v && v->is_number()) return v->get<double>() != 0;
        return std::nullopt;
    }
    std::optional<std::string> string(std::string_view key) const {
        const Json* v = at(key);
        return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
    }
    // Whole numbers stored as floating point are accepted: 30.0 reads as 30, while 29.97, NaN and
    // infinity are absent. The bound of 9e15 lies just under 2^53, up to which a double holds
    // every integer exactly, and it keeps the cast in range.
    std::optional<std::int64_t> integer(std::string_view key) const {
        const Json* v = at(key);
        if (!v || !v->is_number()) return std::nullopt;
        if (v->is_number_integer()) return v->get<std::int64_t>();
        const double d = v->get<double>();
        if (d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
        return std::int64_t(d);
    }
    // Text that matches no value of the enum gives the fallback, just as a missing key does.
    template <class E>
    E raw(std::string_view key, E fallback) const {
        const auto text = string(key);
        return text ? fromRawValue<E>(*text).value_or(fallback) : fallback;
    }
    std::optional<RGBA> colour(std::string_view key) const {
        const auto text = string(key);
        return text ? RGBA::fromHex(*text) : std::nullopt;
    }
};

// Decoded by member name, so newer builds' members and any member order read; anything else
// unreadable gives the empty value.
CuelineSettings::Adjustments decodeAdjustments(const Json* value) {
    CuelineSettings::Adjustments out;
    if (!value || !value->is_object()) return out;
    try {
        for (const auto& [camera, adjustment] : value->items()) out[camera] = CameraAdjustment::fromJson(adjustment);
    } catch (const std::exception&) {
        // All or nothing: one unreadable entry also discards those already decoded.
        return {};
    }
    return out;
}

// The same rule as for the adjustments: one preset that throws empties the whole list.
std::vector<ColourPreset> decodePresets(const Json* value) {
    std::vector<ColourPreset> out;
    if (!value || !value->is_array()) return out;
    try {
        for (const auto& preset : *value) out.push_back(ColourPreset::fromJson(preset));
    } catch (const std::exception&) {
        return {};
    }
    return out;
}

// An object keyed by camera, the shape decodeAdjustments reads. Presets become an array instead,
// which keeps their order.
Json encode(const CuelineSettings::Adjustments& adjustments) {
    Json out = Json::object();
    for (const auto& [camera, adjustment] : adjustments) out[camera] = adjustment.toJson();
    return out;
}

Json encode(const std::vector<ColourPreset>& presets) {
    Json out = Json::array();
    for (const auto& preset : presets) out.push_back(preset.toJson());
    return out;
}

Json numberJson(double value) { return Json(value); }

}  // namespace

// Used when no folder is stored. The constructor does not write it back, so the default is worked
// out afresh at each start until a folder is set.
std::filesystem::path CuelineSettings::defaultRecordingsFolder() {
    return xdg::videos() / StorageFolder::current().name;
}

CuelineSettings::CuelineSettings(UserDefaults& defaults, QObject* parent)
    : QObject(parent), writer_(defaults) {
    // Has to come before the snapshot below, which would miss anything written to the defaults
    // after it was taken.
    StorageMigration::runOnce();
    const Stored s{defaults.dictionary()};

    // The fields are set directly and not through their setters, with the target display at the
    // end as the exception. Loading therefore writes no defaults back, and a default stays
    // unstored until it is set.
    fontSize_ = s.number("fontSize").value_or(60);
    lineSpacing_ = s.number("lineSpacing").value_or(1.4);
    eyeLine_ = s.number("eyeLine").value_or(0.4);
    showEyeLine_ = s.boolean("showEyeLine").value_or(true);
    margin_ = s.number("margin").value_or(64);
    mirrored_ = s.boolean("mirrored").value_or(false);
    flipped_ = s.boolean("flipped").value_or(false);
    theme_ = s.raw("theme", CuelineTheme::classic);
    appearance_ = s.raw("appearance", AppAppearance::system);
    // Entries that are not strings are skipped and the others kept in their order.
    if (const Json* log = s.at("celebrations"); log && log->is_array()) {
        for (const auto& key : *log) {
            if (key.is_string()) celebrations_.stored.push_back(key.get<std::string>());
        }
    }
    textColor_ = s.colour("textColor");
    highlightColor_ = s.colour("highlightColor");
    markerColor_ = s.colour("markerColor");
    model_ = s.raw("model", SpeechModel::lowLatency);
    inputDeviceUID_ = s.string("inputDeviceUID");
    exclusiveDisplay_ = s.boolean("exclusiveDisplay").value_or(true);
    showHistory_ = s.boolean("showHistory").value_or(false);
    showAI_ = s.boolean("showAI").value_or(false);
    // Kept like every other pane's, so a restart opens the panes that were open.
    showInspector_ = s.boolean("showInspector").value_or(false);
    // Removed from the store at each start without being read.
    writer_.remove(std::string(retiredKey));
    aiWidth_ = s.number("aiWidth").value_or(400);
    // Bounded on reading, so a stored size outside the range does not get into the field.
    editorTextSize_ = EditorTextSize::clamped(s.number("editorTextSize").value_or(EditorTextSize::standard));
    versionWidth_ = s.number("versionWidth").value_or(380);
    historyWidth_ = s.number("historyWidth").value_or(300);
    appearanceWidth_ = s.number("appearanceWidth").value_or(340);
    cameraWidth_ = s.number("cameraWidth").value_or(320);
    showCamera_ = s.boolean("showCamera").value_or(false);
    soundWidth_ = s.number("soundWidth").value_or(300);
    showSound_ = s.boolean("showSound").value_or(false);
    recordingMode_ = s.raw("recordingMode", RecordingMode::cameraAndSound);
    cameraDetached_ = s.boolean("cameraDetached").value_or(false);
    cameraMirrored_ = s.boolean("cameraMirrored").value_or(true);
    cameraGuides_ = s.boolean("cameraGuides").value_or(true);
    hidePreviewWhileRecording_ = s.boolean("hidePreviewWhileRecording").value_or(false);
    clapToStartAndStop_ = s.boolean("clapToStartAndStop").value_or(false);
    cameraFraming_ = s.raw("cameraFraming", CameraFraming::landscape);
    // Each coordinate falls back on its own, so one missing key does not discard the other.
    cameraOffset_ = FrameOffset(s.number("cameraOffsetX").value_or(0), s.number("cameraOffsetY").value_or(0));
    cameraDeviceID_ = s.string("cameraDeviceID");
    if (const auto id = s.string("phoneCameraID")) phoneCameraID_ = Uuid::parse(*id);
    deletePhoneOriginals_ = s.boolean(PhoneOriginals::deleteSetting).value_or(false);
    cameraAdjustments_ = decodeAdjustments(s.at("cameraAdjustments"));
    cameraFrameRate_ = s.integer("cameraFrameRate");
    if (const auto id = s.string("cameraResolution")) cameraResolution_ = CameraResolution::fromId(*id);
    colourPresets_ = decodePresets(s.at("colourPresets"));
    // A default LensMarker supplies the fallbacks, so the starting position is defined in one
    // place only.
    const LensMarker lens;
    lensMarker_ = LensMarker(s.number("lensMarkerX").value_or(lens.x), s.number("lensMarkerY").value_or(lens.y));
    const auto folder = s.string("recordingsFolder");
    recordingsFolder_ = folder ? std::filesystem::path(*folder) : defaultRecordingsFolder();

    std::optional<std::uint32_t> display;
    // Numbers that do not fit a display id, including the -1 that stands for none, leave display
    // empty: 4294967295 is still accepted, 4294967296 is not.
    if (const auto id = s.integer("targetDisplay"); id && *id >= 0 && *id <= std::numeric_limits<std::uint32_t>::max()) {
        display = std::uint32_t(*id);
    }
    // Goes through the setter, so the key is written at each start: a missing or unfit value is
    // stored as -1.
    setTargetDisplay(display);

    // These four are the inputs of palette(), and a change to any of them is passed on as
    // paletteChanged. A further input of the palette has to be added here too, or views would keep
    // the old colours.
    for (auto changed : {&CuelineSettings::themeChanged, &CuelineSettings::textColorChanged,
                         &CuelineSettings::highlightColorChanged, &CuelineSettings::markerColorChanged}) {
        connect(this, changed, this, &CuelineSettings::paletteChanged);
    }
}

CuelineSettings::~CuelineSettings() = default;

void CuelineSettings::flush() { writer_.flush(); }

// The value is written even when it is the same, so that choosing the current default stores it;
// the signal goes out only on a real change. The comparison has to come before the move. Listeners
// run last and already read the new value.
template <class T>
void CuelineSettings::assign(T& field, T value, void (CuelineSettings::*changed)(), Json stored,
                             std::string_view key) {
    const bool same = field == value;
    field = std::move(value);
    writer_.set(std::string(key), std::move(stored));
    if (!same) emit (this->*changed)();
}

// An empty stored removes the key, so the next start reads the setting as not set. The field and
// stored are separate arguments because an empty field may still have something to store, as in
// setTargetDisplay.
template <class T>
void CuelineSettings::assignOptional(std::optional<T>& field, std::optional<T> value,
                                     void (CuelineSettings::*changed)(), std::optional<Json> stored,
                                     std::string_view key) {
    const bool same = field == value;
    field = std::move(value);
    if (stored) {
        writer_.set(std::string(key), std::move(*stored));
    } else {
        writer_.remove(std::string(key));
    }
    if (!same) emit (this->*changed)();
}

// These macros form the field and the signal from the name: fontSize gives fontSize_ and
// fontSizeChanged. The key is passed separately and has to equal the one in the constructor, or
// the value is not found at the next start.
#define QUILLARO_NUMBER_SETTING(name, Setter, key) \
    void CuelineSettings::Setter(double value) { assign(name##_, value, &CuelineSettings::name##Changed, numberJson(value), key); }
#define QUILLARO_BOOL_SETTING(name, Setter, key) \
    void CuelineSettings::Setter(bool value) { assign(name##_, value, &CuelineSettings::name##Changed, Json(value), key); }
// Written as the enum's raw text, which Stored::raw turns back. If a raw value is renamed,
// settings stored under the old text fall back to the default.
#define QUILLARO_RAW_SETTING(Type, name, Setter, key)                                                  \
    void CuelineSettings::Setter(Type value) {                                                         \
        assign(name##_, value, &CuelineSettings::name##Changed, Json(std::string(rawValue(value))), key); \
    }
// The hex text is made before value is moved into the helper. Without a colour the key is removed,
// and the theme's colour applies again.
#define QUILLARO_COLOUR_SETTING(name, Setter, key)                                                            \
    void CuelineSettings::Setter(std::optional<RGBA> value) {                                                 \
        const auto stored = value ? std::optional<Json>(value->hex()) : std::nullopt;                         \
        assignOptional(name##_, std::move(value), &CuelineSettings::name##Changed, stored, key);             \
    }
#define QUILLARO_TEXT_SETTING(name, Setter, key)                                                              \
    void CuelineSettings::Setter(std::optional<std::string> value) {                                          \
        const auto stored = value ? std::optional<Json>(*value) : std::nullopt;                               \
        assignOptional(name##_, std::move(value), &CuelineSettings::name##Changed, stored, key);             \
    }

// A setting added here also needs its read in the constructor. Settings with two keys or an
// encoding of their own have setters written out below.
QUILLARO_NUMBER_SETTING(fontSize, setFontSize, "fontSize")
QUILLARO_NUMBER_SETTING(lineSpacing, setLineSpacing, "lineSpacing")
QUILLARO_NUMBER_SETTING(eyeLine, setEyeLine, "eyeLine")
QUILLARO_BOOL_SETTING(showEyeLine, setShowEyeLine, "showEyeLine")
QUILLARO_NUMBER_SETTING(margin, setMargin, "margin")
QUILLARO_BOOL_SETTING(mirrored, setMirrored, "mirrored")
QUILLARO_BOOL_SETTING(flipped, setFlipped, "flipped")
QUILLARO_RAW_SETTING(CuelineTheme, theme, setTheme, "theme")
QUILLARO_RAW_SETTING(AppAppearance, appearance, setAppearance, "appearance")
QUILLARO_COLOUR_SETTING(textColor, setTextColor, "textColor")
QUILLARO_COLOUR_SETTING(highlightColor, setHighlightColor, "highlightColor")
QUILLARO_COLOUR_SETTING(markerColor, setMarkerColor, "markerColor")
QUILLARO_RAW_SETTING(SpeechModel, model, setModel, "model")
QUILLARO_TEXT_SETTING(inputDeviceUID, setInputDeviceUID, "inputDeviceUID")
QUILLARO_BOOL_SETTING(exclusiveDisplay, setExclusiveDisplay, "exclusiveDisplay")
QUILLARO_BOOL_SETTING(showHistory, setShowHistory, "showHistory")
QUILLARO_BOOL_SETTING(showAI, setShowAI, "showAI")
QUILLARO_BOOL_SETTING(showInspector, setShowInspector, "showInspector")
QUILLARO_NUMBER_SETTING(aiWidth, setAiWidth, "aiWidth")
QUILLARO_NUMBER_SETTING(editorTextSize, setEditorTextSize, "editorTextSize")
QUILLARO_NUMBER_SETTING(versionWidth, setVersionWidth, "versionWidth")
QUILLARO_NUMBER_SETTING(historyWidth, setHistoryWidth, "historyWidth")
QUILLARO_NUMBER_SETTING(appearanceWidth, setAppearanceWidth, "appearanceWidth")
QUILLARO_NUMBER_SETTING(cameraWidth, setCameraWidth, "cameraWidth")
QUILLARO_BOOL_SETTING(showCamera, setShowCamera, "showCamera")
QUILLARO_NUMBER_SETTING(soundWidth, setSoundWidth, "soundWidth")
QUILLARO_BOOL_SETTING(showSound, setShowSound, "showSound")
QUILLARO_RAW_SETTING(RecordingMode, recordingMode, setRecordingMode, "recordingMode")
QUILLARO_BOOL_SETTING(cameraDetached, setCameraDetached, "cameraDetached")
QUILLARO_BOOL_SETTING(cameraMirrored, setCameraMirrored, "cameraMirrored")
QUILLARO_BOOL_SETTING(cameraGuides, setCameraGuides, "cameraGuides")
QUILLARO_BOOL_SETTING(hidePreviewWhileRecording, setHidePreviewWhileRecording, "hidePreviewWhileRecording")
QUILLARO_BOOL_SETTING(clapToStartAndStop, setClapToStartAndStop, "clapToStartAndStop")
QUILLARO_RAW_SETTING(CameraFraming, cameraFraming, setCameraFraming, "cameraFraming")
QUILLARO_TEXT_SETTING(cameraDeviceID, setCameraDeviceID, "cameraDeviceID")
QUILLARO_BOOL_SETTING(deletePhoneOriginals, setDeletePhoneOriginals, PhoneOriginals::deleteSetting)


template <class Point>
void CuelineSettings::assignPoint(Point& field, Point value, void (CuelineSettings::*changed)(), std::string_view key) {
    // One value under two keys: cameraOffset is stored as cameraOffsetX and cameraOffsetY. Both
    // are written before the single signal, so listeners do not meet a half-stored point.
    const bool same = field == value;
    field = value;
    writer_.set(std::string(key) + "X", numberJson(value.x));
    writer_.set(std::string(key) + "Y", numberJson(value.y));
    if (!same) emit (this->*changed)();
}

void CuelineSettings::setCameraOffset(FrameOffset value) {
    assignPoint(cameraOffset_, value, &CuelineSettings::cameraOffsetChanged, "cameraOffset");
}

void CuelineSettings::setLensMarker(LensMarker value) {
    assignPoint(lensMarker_, value, &CuelineSettings::lensMarkerChanged, "lensMarker");
}

void CuelineSettings::setPhoneCameraID(std::optional<Uuid> value) {
    const auto stored = value ? std::optional<Json>(value->text()) : std::nullopt;
    assignOptional(phoneCameraID_, std::move(value), &CuelineSettings::phoneCameraIDChanged, stored, "phoneCameraID");
}

void CuelineSettings::setCameraAdjustments(Adjustments value) {
    // Encoded while value is still intact, as the call below moves it away.
    Json stored = encode(value);
    assign(cameraAdjustments_, std::move(value), &CuelineSettings::cameraAdjustmentsChanged, std::move(stored),
           "cameraAdjustments");
}

// Changes or adds one camera and writes the whole map again, since it is stored under a single
// key. Nothing is compared here, so the signal goes out even for an equal adjustment.
void CuelineSettings::setCameraAdjustment(const std::string& camera, const CameraAdjustment& adjustment) {
    cameraAdjustments_[camera] = adjustment;
    writer_.set("cameraAdjustments", encode(cameraAdjustments_));
    emit cameraAdjustmentsChanged();
}

void CuelineSettings::setCameraFrameRate(std::optional<std::int64_t> value) {
    const auto stored = value ? std::optional<Json>(*value) : std::nullopt;
    assignOptional(cameraFrameRate_, value, &CuelineSettings::cameraFrameRateChanged, stored, "cameraFrameRate");
}

void CuelineSettings::setCameraResolution(std::optional<CameraResolution> value) {
    // Stored as its id, which the constructor hands to CameraResolution::fromId.
    const auto stored = value ? std::optional<Json>(value->id()) : std::nullopt;
    assignOptional(cameraResolution_, std::move(value), &CuelineSettings::cameraResolutionChanged, stored,
                   "cameraResolution");
}

void CuelineSettings::setColourPresets(std::vector<ColourPreset> value) {
    Json stored = encode(value);
    assign(colourPresets_, std::move(value), &CuelineSettings::colourPresetsChanged, std::move(stored),
           "colourPresets");
}

void CuelineSettings::setRecordingsFolder(std::filesystem::path value) {
    Json stored = value.string();
    assign(recordingsFolder_, std::move(value), &CuelineSettings::recordingsFolderChanged, std::move(stored),
           "recordingsFolder");
}

void CuelineSettings::setTargetDisplay(std::optional<std::uint32_t> value) {
    // None is written as -1 instead of removing the key, and the constructor turns it back into an
    // empty value. The id is widened to 64 bits, so a large one does not turn negative.
    const Json stored = value ? Json(std::int64_t(*value)) : Json(-1);
    assignOptional(targetDisplay_, value, &CuelineSettings::targetDisplayChanged, stored, "targetDisplay");
}

// Built anew on each call, so there is no cached palette to refresh when one of the colours
// changes.
CuelinePalette CuelineSettings::palette() const {
    return CuelinePalette(theme_, textColor_, highlightColor_, markerColor_);
}

RecordingMode CuelineSettings::effectiveRecordingMode() const {
    // A chosen phone camera overrides the mode but leaves recordingMode_ as it is, so the user's
    // own choice applies again once the phone is cleared.
    return phoneCameraID_ ? RecordingMode::cameraAndSound : recordingMode_;
}

// The theme does not count: only a colour set on top of it does.
bool CuelineSettings::hasCustomColours() const { return textColor_ || highlightColor_ || markerColor_; }

std::optional<ColourPreset> CuelineSettings::matchingColourPreset() const {
    return ColourPresetLibrary::matching(textColor_, highlightColor_, markerColor_, colourPresets_);
}

// Saves the colours in use now: where the user has set none, text takes the theme's upcoming
// colour and highlight its current one. The marker is passed on as set, possibly empty, so an
// automatic marker is not saved as a fixed colour.
void CuelineSettings::saveColourPreset(const std::string& name) {
    const CuelinePalette colours = palette();
    const auto text = textColor_ ? textColor_ : rgbaFrom(colours.upcoming);
    if (!text) return;
    const auto highlight = highlightColor_ ? highlightColor_ : rgbaFrom(colours.current);
    if (!highlight) return;
    // The setter stores the new list and signals the change, so nothing more is needed here.
    setColourPresets(ColourPresetLibrary::adding(name, *text, *highlight, markerColor_, colourPresets_, Uuid::random()));
}

bool CuelineSettings::claim(Celebration celebration) {
    // The claim comes first, so that the list written below is the one it leaves behind. Unlike
    // the assign helpers, this method writes and signals on each call, whatever the result.
    const bool first = celebrations_.claim(celebration);
    writer_.set("celebrations", Json(celebrations_.stored));
    emit celebrationsChanged();
    return first;
}

}  // namespace quillaro
