#pragma once

#include <QLocale>
#include <QString>

#include <optional>

enum class AppRegion { domestic, international };
QString toString(AppRegion region);

// The region of the run, decided once at start from the system's language: Chinese in any
// script or country is domestic, anything else international. The sign-in pages read it;
// a later change of the interface language leaves it as it is.
class RegionManager {
public:
    static RegionManager& instance();

    // Reads `systemLocale` (the system's by default) and decides the region.
    void initialize(const QLocale& systemLocale = QLocale::system());

    const std::optional<QLocale>& systemLocale() const { return systemLocale_; }
    // International until initialize() has run.
    AppRegion region() const { return region_; }

    // The region of a language code (deprecated codes already mapped by QLocale).
    static AppRegion regionOf(const QLocale& locale);

private:
    std::optional<QLocale> systemLocale_;
    AppRegion region_ = AppRegion::international;
};
