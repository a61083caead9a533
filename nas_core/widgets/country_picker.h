#pragma once

#include "nas_core/phone/phone_regions.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;

// The content of the country choice: a search field over the list of regions, each named in the
// interface language with its dialling code. Choosing one emits `chosen`.
class CountryPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 300;

    CountryPicker(QString languageCode, QString current, QWidget* parent = nullptr);

    QLineEdit* search() const { return search_; }
    QListWidget* list() const { return list_; }
    // The codes shown now, in order.
    QStringList shownCodes() const;
    // A region's line in the list: "中国 +86".
    static QString lineOf(const PhoneRegion& region, const QString& languageCode);

Q_SIGNALS:
    void chosen(const QString& isoCode);

private:
    void filter(const QString& text);

    QString languageCode_;
    QLineEdit* search_;
    QListWidget* list_;
};
