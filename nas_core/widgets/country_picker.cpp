/*
 * Lists the phone regions by name and narrows the list as the user types. The rows are built and
 * sorted once, in the constructor, and each carries its region code and bare name as item data.
 * Filtering only hides or shows rows, so order and selection data survive, and the visible codes
 * are read back from the same rows. A choice leaves as a signal with the region code; closing the
 * surrounding dialog is up to the receiver.
 */
#include "nas_core/widgets/country_picker.h"

#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QCollator>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// The code identifies a row when it is chosen. The name is kept apart from the visible text so
// that a search by name does not match the dialling code.
constexpr int codeRole = Qt::UserRole;
constexpr int nameRole = Qt::UserRole + 1;
} // namespace

QString CountryPicker::lineOf(const PhoneRegion& region, const QString& languageCode)
{
    return PhoneRegions::displayName(region.isoCode, languageCode) + QLatin1Char(' ') + region.dialCode();
}

CountryPicker::CountryPicker(QString languageCode, QString current, QWidget* parent)
    : QWidget(parent)
    , languageCode_(std::move(languageCode))
    , search_(new QLineEdit(this))
    , list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("countryPicker"));
    setFixedSize(pickerWidth, 420);
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#countryPicker { background: %1; border-radius: 8px; }")
                      .arg(cssColor(NasPalette::current().surface)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    search_->setObjectName(QStringLiteral("countrySearch"));
    search_->setPlaceholderText(nas_core::t().mine().searchCountry());
    search_->setAccessibleName(search_->placeholderText());
    search_->setFont(NasTextStyles::font(14));
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);

    list_->setObjectName(QStringLiteral("countryList"));
    list_->setFont(NasTextStyles::font(14));
    list_->setFrameShape(QFrame::NoFrame);
    column->addWidget(list_, 1);

    struct Line {
        QString code;
        QString name;
        QString text;
    };
    std::vector<Line> lines;
    for (const PhoneRegion& region : PhoneRegions::all()) {
        // Looked up once per region, since the sort compares names many times and the row needs
        // the name again.
        const QString name = PhoneRegions::displayName(region.isoCode, languageCode_);
        lines.push_back({region.isoCode, name, name + QLatin1Char(' ') + region.dialCode()});
    }
    // Sorts by the rules of the display language instead of by code point, which would put
    // accented letters after "z". Regions with equal names keep their table order.
    QCollator collator {QLocale(languageCode_)};
    std::stable_sort(lines.begin(), lines.end(),
        [&collator](const Line& a, const Line& b) { return collator.compare(a.name, b.name) < 0; });
    for (const Line& line : lines) {
        auto* item = new QListWidgetItem(line.text, list_);
        item->setData(codeRole, line.code);
        item->setData(nameRole, line.name);
        // If no region matches `current`, no row is selected here and the scroll at the end is
        // skipped.
        if (line.code == current) {
            list_->setCurrentItem(item);
        }
    }

    connect(search_, &QLineEdit::textChanged, this, &CountryPicker::filter);
    connect(list_, &QListWidget::itemClicked, this,
        [this](const QListWidgetItem* item) { Q_EMIT chosen(item->data(codeRole).toString()); });
    // Covers the keyboard: Enter on a row chooses it as a click does.
    connect(list_, &QListWidget::itemActivated, this,
        [this](const QListWidgetItem* item) { Q_EMIT chosen(item->data(codeRole).toString()); });
    search_->setFocus();
    if (QListWidgetItem* chosenNow = list_->currentItem()) {
        list_->scrollToItem(chosenNow, QAbstractItemView::PositionAtCenter);
    }
}

QStringList CountryPicker::shownCodes() const
{
    QStringList codes;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        // Filtered rows stay in the list, so hidden ones have to be skipped here.
        if (!item->isHidden()) {
            codes.append(item->data(codeRole).toString());
        }
    }
    return codes;
}

void CountryPicker::filter(const QString& text)
{
    // By name, by dialling code ("86" or "+86") or by the two-letter code.
    const QString wanted = text.trimmed();
    const QString digits = wanted.startsWith(QLatin1Char('+')) ? wanted.mid(1) : wanted;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const QString code = item->data(codeRole).toString();
        // Takes what follows the last plus sign, so "中国 +86" gives "86" even if a name held a plus
        // itself.
        const QString dial = item->text().section(QLatin1Char('+'), -1);
        // An empty search shows every row again. "8" keeps all dialling codes that start with 8,
        // and "cn" matches the code CN whatever its case. A lone "+" leaves no digits; without the
        // isEmpty test the empty prefix would match every row.
        const bool shown = wanted.isEmpty() || item->data(nameRole).toString().contains(wanted, Qt::CaseInsensitive)
            || (!digits.isEmpty() && dial.startsWith(digits)) || code.compare(wanted, Qt::CaseInsensitive) == 0;
        item->setHidden(!shown);
    }
}
