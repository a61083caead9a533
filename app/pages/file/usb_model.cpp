#include "app/pages/file/usb_model.h"

#include "nas_sdk/api/library/nas_usb.h"
#include "nas_sdk/log/log.h"

#include <exception>

UsbModel::UsbModel(QObject* parent)
    : QObject(parent)
{
}

QCoro::Task<> UsbModel::loadData()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    QList<SdkFileUsbPart> parts;
    try {
        auto asking = NasUsb::getFileUsbInfo();
        const auto answer = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        if (answer.status) {
            const auto info = answer.data.usbInfo().json();
            if (info.is_object()) {
                for (const auto& device : info) {
                    if (device.is_object() && device.contains("part")) {
                        parts += SdkFileUsbPart::getPartList(device.at("part"));
                    }
                }
            }
        } else {
            Log::e(QStringLiteral("UsbModel.loadData: ") + answer.msg);
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("UsbModel.loadData: ") + QString::fromUtf8(error.what()));
        parts.clear();
    }
    list.refresh(parts);
}
