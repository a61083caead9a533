#pragma once

#include <QObject>

#include <utility>

// The signal side of the observable holders below. A widget binds with itself as the context,
// so its handler ends with it.
class Observable : public QObject {
    Q_OBJECT

public:
    explicit Observable(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // Calls `handler` now and after every change, for as long as `context` lives.
    template <class Handler>
    QMetaObject::Connection bind(const QObject* context, Handler handler)
    {
        handler();
        return connect(this, &Observable::changed, context, std::move(handler));
    }

Q_SIGNALS:
    void changed();
};
