#pragma once

// The device's error codes that the fake device answers with, as the device spells them.
namespace DeviceCodes {
inline constexpr const char* sidInvalid = "MSG_SID_NAS_INVALID";
inline constexpr const char* userPwdInvalid = "MSG_INVALID_USERPWD";
inline constexpr const char* parameterInvalid = "MSG_INVALID_PARAMETER";
inline constexpr const char* notFound = "MSG_NOTFOUND";
inline constexpr const char* permissionError = "MSG_PERMISSION_ERR";
inline constexpr const char* internalError = "MSG_INTERNAL_ERR";
} // namespace DeviceCodes
