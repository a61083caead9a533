#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/database/job_detail.h"
#include "nas_task/pages/id_row_model.h"

// The rows of a transfer list, one per job, keyed by job id.
class JobListModel final : public IdRowModel<JobDetail, qint64> {
    Q_OBJECT

public:
    explicit JobListModel(QObject* parent = nullptr);

protected:
    QVariant roleData(const JobDetail& job, int role) const override;
};
