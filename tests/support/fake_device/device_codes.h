#pragma once

// The device's error codes that the fake device answers with, as the device spells them.
namespace DeviceCodes {
inline constexpr const char* sidInvalid = "MSG_SID_NAS_INVALID";
inline constexpr const char* userPwdInvalid = "MSG_INVALID_USERPWD";
inline constexpr const char* parameterInvalid = "MSG_INVALID_PARAMETER";
inline constexpr const char* notFound = "MSG_NOTFOUND";
inline constexpr const char* permissionError = "MSG_PERMISSION_ERR";
inline constexpr const char* internalError = "MSG_INTERNAL_ERR";
// The file operations.
inline constexpr const char* needConfirm = "MSG_NEED_CONFIRM";
inline constexpr const char* alreadyExist = "MSG_ALREADY_EXIST";
inline constexpr const char* diskWriteDisable = "MSG_DISK_WRITE_DISABLE";
inline constexpr const char* invalidPassword = "MSG_INVALID_PWD";
inline constexpr const char* fileIsBroken = "FILE_IS_BROKEN";
} // namespace DeviceCodes
