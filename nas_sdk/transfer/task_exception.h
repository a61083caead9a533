#pragma once

#include "nas_sdk/transfer/task_error.h"

#include <exception>
#include <string>

// A transfer failure inside a service's processing of one job; each service turns it into a
// row write at one place. Its text is the error's name.
class TaskException : public std::exception {
public:
    explicit TaskException(TaskError value)
        : error(value)
        , text_(::toString(value).toStdString())
    {
    }

    const char* what() const noexcept override { return text_.c_str(); }
    QString toString() const { return ::toString(error); }

    TaskError error;

private:
    std::string text_;
};
