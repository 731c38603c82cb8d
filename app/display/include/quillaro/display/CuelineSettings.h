/*
 * Keeps the user's preferences in memory as plain fields, each read through an inline getter and
 * announced by its own signal. A new value comes in through a setter, which hands the field, the
 * value, the signal to emit and the stored form to one of the private assign helpers; these pass
 * the stored form on to the writer. The celebration log has no setter and grows through claim().
 * The palette and the effective recording mode have no field of their own and are worked out when
 * asked for. Reads come from the fields and never wait for the writer, so only code that needs the
 * file itself up to date has to call flush().
 */
#pragma once

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/AppAppearance.h"
#include "quillaro/core/CameraAdjustment.h"
#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/Celebration.h"
#include "quillaro/core/ColourPreset.h"
#include "quillaro/core/LensMarker.h"
#include "quillaro/core/RGBA.h"
#include "quillaro/core/RecordingMode.h"
#include "quillaro/display/CuelinePalette.h"
#include "quillaro/display/CuelineTheme.h"
#include "quillaro/display/SettingsWriter.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// A forward declaration is enough because the constructor only takes a reference; SettingsWriter
// is held by value below, so its full header has to be included.
class UserDefaults;

// The display, speech, microphone, pane, camera and recording preferences: one object, made once
// at launch on the main thread. Every setter writes its key at once (also for an unchanged value)
// through the off-thread writer and signals only a change. The settings are never reloaded.
class CuelineSettings : public QObject {
    Q_OBJECT

public:
    using Adjustments = std::map<std::string, CameraAdjustment>;

    // Runs the one-time storage migration first, then reads every key (falling back to its default).
    explicit CuelineSettings(UserDefaults& defaults, QObject* parent = nullptr);
    ~CuelineSettings() override;

    // Returns once every value set so far is in the user-defaults file.
    void flush();

    // Numbers, flags and enums are returned as copies, so a caller that keeps one must read it
    // again after the matching signal.
    double fontSize() const { return fontSize_; }
    double lineSpacing() const { return lineSpacing_; }
    double eyeLine() const { return eyeLine_; }
    bool showEyeLine() const { return showEyeLine_; }
    double margin() const { return margin_; }
    bool mirrored() const { return mirrored_; }
    bool flipped() const { return flipped_; }
    CuelineTheme theme() const { return theme_; }
    AppAppearance appearance() const { return appearance_; }
    // Returned by reference into this object: a caller that holds on to it sees later changes, and
    // must copy it to keep the present log.
    const CelebrationLog& celebrations() const { return celebrations_; }
    // An empty optional means no custom colour, in which case the palette uses the theme's own; it
    // is not the same as a stored black or transparent colour.
    const std::optional<RGBA>& textColor() const { return textColor_; }
    const std::optional<RGBA>& highlightColor() const { return highlightColor_; }
    const std::optional<RGBA>& markerColor() const { return markerColor_; }
    SpeechModel model() const { return model_; }
    // Empty means that no device is named, which is a different state from holding an empty
    // string, so test has_value() and not the text.
    const std::optional<std::string>& inputDeviceUID() const { return inputDeviceUID_; }
    bool exclusiveDisplay() const { return exclusiveDisplay_; }
    bool showInspector() const { return showInspector_; }
    bool showHistory() const { return showHistory_; }
    bool showAI() const { return showAI_; }
    double aiWidth() const { return aiWidth_; }
    double editorTextSize() const { return editorTextSize_; }
    double versionWidth() const { return versionWidth_; }
    double historyWidth() const { return historyWidth_; }
    double appearanceWidth() const { return appearanceWidth_; }
    double cameraWidth() const { return cameraWidth_; }
    bool showCamera() const { return showCamera_; }
    double soundWidth() const { return soundWidth_; }
    bool showSound() const { return showSound_; }
    RecordingMode recordingMode() const { return recordingMode_; }
    bool cameraDetached() const { return cameraDetached_; }
    bool cameraMirrored() const { return cameraMirrored_; }
    bool cameraGuides() const { return cameraGuides_; }
    bool hidePreviewWhileRecording() const { return hidePreviewWhileRecording_; }
    bool clapToStartAndStop() const { return clapToStartAndStop_; }
    CameraFraming cameraFraming() const { return cameraFraming_; }
    FrameOffset cameraOffset() const { return cameraOffset_; }
    const std::optional<std::string>& cameraDeviceID() const { return cameraDeviceID_; }
    const std::optional<Uuid>& phoneCameraID() const { return phoneCameraID_; }
    bool deletePhoneOriginals() const { return deletePhoneOriginals_; }
    // Keyed by camera identifier. A camera that has no entry is simply absent, so look it up with
    // find(); at() would throw for it.
    const Adjustments& cameraAdjustments() const { return cameraAdjustments_; }
    std::optional<std::int64_t> cameraFrameRate() const { return cameraFrameRate_; }
    const std::optional<CameraResolution>& cameraResolution() const { return cameraResolution_; }
    const std::vector<ColourPreset>& colourPresets() const { return colourPresets_; }
    LensMarker lensMarker() const { return lensMarker_; }
    const std::filesystem::path& recordingsFolder() const { return recordingsFolder_; }
    std::optional<std::uint32_t> targetDisplay() const { return targetDisplay_; }

    // Setters take their argument by value, so a getter's result can be passed straight back in:
    // it is copied before the field is touched.
    void setFontSize(double value);
    void setLineSpacing(double value);
    void setEyeLine(double value);
    void setShowEyeLine(bool value);
    void setMargin(double value);
    void setMirrored(bool value);
    void setFlipped(bool value);
    void setTheme(CuelineTheme value);
    void setAppearance(AppAppearance value);
    void setTextColor(std::optional<RGBA> value);
    void setHighlightColor(std::optional<RGBA> value);
    void setMarkerColor(std::optional<RGBA> value);
    void setModel(SpeechModel value);
    void setInputDeviceUID(std::optional<std::string> value);
    void setExclusiveDisplay(bool value);
    void setShowInspector(bool value);  // not stored
    void setShowHistory(bool value);
    void setShowAI(bool value);
    void setAiWidth(double value);
    void setEditorTextSize(double value);
    void setVersionWidth(double value);
    void setHistoryWidth(double value);
    void setAppearanceWidth(double value);
    void setCameraWidth(double value);
    void setShowCamera(bool value);
    void setSoundWidth(double value);
    void setShowSound(bool value);
    void setRecordingMode(RecordingMode value);
    void setCameraDetached(bool value);
    void setCameraMirrored(bool value);
    void setCameraGuides(bool value);
    void setHidePreviewWhileRecording(bool value);
    void setClapToStartAndStop(bool value);
    void setCameraFraming(CameraFraming value);
    void setCameraOffset(FrameOffset value);
    void setCameraDeviceID(std::optional<std::string> value);
    void setPhoneCameraID(std::optional<Uuid> value);
    void setDeletePhoneOriginals(bool value);
    // Replaces the whole map, so a camera left out of the value loses its entry. To change one
    // camera and keep the others use setCameraAdjustment, which also differs in signalling when
    // nothing changed.
    void setCameraAdjustments(Adjustments value);
    // One camera's entry changed: the whole map is written and its observers always told.
    void setCameraAdjustment(const std::string& camera, const CameraAdjustment& adjustment);
    void setCameraFrameRate(std::optional<std::int64_t> value);
    void setCameraResolution(std::optional<CameraResolution> value);
    // Replaces the whole list. To remove or reorder presets, copy colourPresets(), edit the copy
    // and hand it back; saveColourPreset covers adding one.
    void setColourPresets(std::vector<ColourPreset> value);
    void setLensMarker(LensMarker value);
    // The path is not optional, so there is no unset state to pass; going back to the default
    // means passing defaultRecordingsFolder().
    void setRecordingsFolder(std::filesystem::path value);
    void setTargetDisplay(std::optional<std::uint32_t> value);

    // Returns a snapshot built from the theme and the three custom colours. A caller that keeps it
    // must ask again on paletteChanged, which covers all four inputs.
    CuelinePalette palette() const;
    // Can differ from recordingMode(), which returns the choice exactly as set. It has no signal
    // of its own, so a caller that keeps the result has to ask again when the settings change.
    RecordingMode effectiveRecordingMode() const;
    bool hasCustomColours() const;
    // Returns a copy of the preset, or nothing when no preset matches, so the result stays valid
    // after the list is edited.
    std::optional<ColourPreset> matchingColourPreset() const;
    // The colours in force as a new preset (the theme's where none is custom; an automatic marker
    // stays automatic). An empty name saves nothing.
    void saveColourPreset(const std::string& name);
    // True exactly the first time; the log is written either way.
    bool claim(Celebration celebration);

    // The XDG videos folder with the storage folder's name.
    static std::filesystem::path defaultRecordingsFolder();

    // No getter, setter or field here belongs to this key. The view points at a string literal, so
    // it stays valid for the whole run.
    static constexpr std::string_view retiredKey = "caretDrivesCueline";

signals:
    // The signals carry no value, so a slot reads the new one through the getter. The private
    // helpers take them as member pointers of this exact form, so a signal with an argument would
    // not fit.
    void fontSizeChanged();
    void lineSpacingChanged();
    void eyeLineChanged();
    void showEyeLineChanged();
    void marginChanged();
    void mirroredChanged();
    void flippedChanged();
    void themeChanged();
    void appearanceChanged();
    // Follows from claim(), since the log has no setter.
    void celebrationsChanged();
    void textColorChanged();
    void highlightColorChanged();
    void markerColorChanged();
    void modelChanged();
    void inputDeviceUIDChanged();
    void exclusiveDisplayChanged();
    void showInspectorChanged();
    void showHistoryChanged();
    void showAIChanged();
    void aiWidthChanged();
    void editorTextSizeChanged();
    void versionWidthChanged();
    void historyWidthChanged();
    void appearanceWidthChanged();
    void cameraWidthChanged();
    void showCameraChanged();
    void soundWidthChanged();
    void showSoundChanged();
    void recordingModeChanged();
    void cameraDetachedChanged();
    void cameraMirroredChanged();
    void cameraGuidesChanged();
    void hidePreviewWhileRecordingChanged();
    void clapToStartAndStopChanged();
    void cameraFramingChanged();
    void cameraOffsetChanged();
    void cameraDeviceIDChanged();
    void phoneCameraIDChanged();
    void deletePhoneOriginalsChanged();
    void cameraAdjustmentsChanged();
    void cameraFrameRateChanged();
    void cameraResolutionChanged();
    void colourPresetsChanged();
    void lensMarkerChanged();
    void recordingsFolderChanged();
    void targetDisplayChanged();
    // Any of theme and the three custom colours changed.
    void paletteChanged();

private:
    // T is deduced from both the field and the value, so the two types must match exactly: with
    // the double fontSize_, a value of 60 would give int and fail to compile, while 60.0 works.
    // The caller converts the value to Json beforehand, which keeps the helper free of per-type
    // storage rules.
    template <class T>
    void assign(T& field, T value, void (CuelineSettings::*changed)(), Json stored, std::string_view key);
    // Separate from assign because the stored form may be absent too, so an empty value needs no
    // Json to stand for it. The value must already be a std::optional<T>; a bare T or std::nullopt
    // would not let T be deduced.
    template <class T>
    void assignOptional(std::optional<T>& field, std::optional<T> value, void (CuelineSettings::*changed)(),
                        std::optional<Json> stored, std::string_view key);
    // Two numbers, "<key>X" and "<key>Y", always both.
    template <class Point>
    void assignPoint(Point& field, Point value, void (CuelineSettings::*changed)(), std::string_view key);

    // Declared first, so it is constructed before all the values below and destroyed after them.
    // Keep it there, as members are initialised in declaration order whatever the constructor's
    // list says.
    SettingsWriter writer_;
    // The initialisers from here on are the values held until the constructor has read the stored
    // ones. This one equals the default size in CuelineFont.
    double fontSize_ = 60;
    double lineSpacing_ = 1.4;
    double eyeLine_ = 0.4;
    bool showEyeLine_ = true;
    double margin_ = 64;
    // Mirrors the cue text only; the camera picture has its own flag, cameraMirrored_, which
    // starts out true.
    bool mirrored_ = false;
    bool flipped_ = false;
    CuelineTheme theme_ = CuelineTheme::classic;
    AppAppearance appearance_ = AppAppearance::system;
    CelebrationLog celebrations_;
    std::optional<RGBA> textColor_;
    std::optional<RGBA> highlightColor_;
    // Unlike the other two colours, an empty marker does not fall back to a fixed theme colour:
    // the palette picks one that stands out from the background.
    std::optional<RGBA> markerColor_;
    SpeechModel model_ = SpeechModel::lowLatency;
    std::optional<std::string> inputDeviceUID_;
    bool exclusiveDisplay_ = true;
    // Its setter stores nothing, so each launch starts from this value.
    bool showInspector_ = false;
    bool showHistory_ = false;
    bool showAI_ = false;
    double aiWidth_ = 400;
    double editorTextSize_ = 19;
    double versionWidth_ = 380;
    double historyWidth_ = 300;
    double appearanceWidth_ = 340;
    double cameraWidth_ = 320;
    bool showCamera_ = false;
    double soundWidth_ = 300;
    bool showSound_ = false;
    RecordingMode recordingMode_ = RecordingMode::cameraAndSound;
    bool cameraDetached_ = false;
    bool cameraMirrored_ = true;
    bool cameraGuides_ = true;
    bool hidePreviewWhileRecording_ = false;
    bool clapToStartAndStop_ = false;
    CameraFraming cameraFraming_ = CameraFraming::landscape;
    FrameOffset cameraOffset_;
    std::optional<std::string> cameraDeviceID_;
    std::optional<Uuid> phoneCameraID_;
    bool deletePhoneOriginals_ = false;
    Adjustments cameraAdjustments_;
    std::optional<std::int64_t> cameraFrameRate_;
    std::optional<CameraResolution> cameraResolution_;
    std::vector<ColourPreset> colourPresets_;
    LensMarker lensMarker_;
    // Without an initialiser this is an empty path until the constructor fills it, because the
    // default has to be worked out at run time by defaultRecordingsFolder().
    std::filesystem::path recordingsFolder_;
    // Holds a display identifier as made by displayId, which is never zero, so the empty optional
    // and not 0 stands for no choice. The identifier includes the output's name, so the same
    // monitor on another connector no longer matches.
    std::optional<std::uint32_t> targetDisplay_;
};

}  // namespace quillaro
