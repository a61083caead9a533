#pragma once

#include "nas_i18n/program_locale.h"

#include <QPointer>
#include <QWidget>

namespace nas_i18n {

// The parent widget of `widget` (null for none), out of line: the inlined form trips GCC's
// null-dereference check in loops.
const QWidget* parentWidgetOf(const QWidget* widget);

// The part of every package's TranslationProvider that does not depend on the package: a widget
// that holds its child filling it, and passes one LanguageChange to the widgets below it when
// the package's table it holds changed.
class ProviderBase : public QWidget {
    Q_OBJECT

public:
    ~ProviderBase() override;

    QWidget* child() const { return child_; }

    // Switches to the package's table of `locale` (the table is built first when needed).
    virtual void switchTo(const ProgramLocale& locale) = 0;

    // Sends QEvent::LanguageChange through the widgets below this one.
    void deliverLanguageChange();

protected:
    // Takes `child` (may be null) as its only child, filling it.
    ProviderBase(const QString& package, QWidget* child, QWidget* parent);

private:
    QPointer<QWidget> child_;
};

} // namespace nas_i18n
