#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/poster/detail/film_meta_panels.h"

#include <QCoro/QCoroTask>

// Loads a file's technical data for the metadata screen: nothing is asked for an empty path;
// only the newest answer shows; a failed call and an answer that cannot be read are told apart
// from an answer without streams. UI thread only.
class FilmMetaController final : public QObject {
    Q_OBJECT

public:
    enum class State { idle, loading, shown, failed, unreadable };
    Q_ENUM(State)

    explicit FilmMetaController(QObject* parent = nullptr);

    QCoro::Task<> load(QString absolutePath);

    State state() const { return state_; }
    const QList<MetaPanel>& panels() const { return panels_; }
    // The device's error code of a failed call.
    const QString& error() const { return error_; }

Q_SIGNALS:
    void changed();

private:
    State state_ = State::idle;
    QList<MetaPanel> panels_;
    QString error_;
    quint64 loads_ = 0;
};
