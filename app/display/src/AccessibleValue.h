#pragma once

#include <QString>

class QWidget;

namespace quillaro {

// Gives a widget a value that screen readers announce ("Shown", "42 percent read"), which Qt
// offers only for its own value controls. Qt keeps a widget's accessible interface once made:
// give the widget its first value in its constructor.
void setAccessibleValue(QWidget& widget, const QString& value);
QString accessibleValue(const QWidget& widget);

}  // namespace quillaro
