#pragma once

#include <QObject>
#include <QPointer>

namespace quillaro {

class DesktopSettings;

// Whether the desktop itself is dark: the desktop's own setting, not the application's effective
// appearance, so it tells the system's mode even while the application forces one. It notifies
// only when the value really changes.
class SystemAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
public:
    explicit SystemAppearance(DesktopSettings& desktop, QObject* parent = nullptr);

    bool isDark() const { return isDark_; }
    bool readIsDark() const;
    // Reads the desktop again; the desktop's change signal lands here.
    void refresh();

signals:
    void isDarkChanged(bool isDark);

private:
    QPointer<DesktopSettings> desktop_;
    bool isDark_ = false;
};

}  // namespace quillaro
