#pragma once

// The settings stores' texts: why saved settings cannot be read or written. "%s" is filled by
// FillTemplate; "%1" and "%2" by QString::arg, in the INI store that reads through Qt.

namespace velmora::texts {

// The INI file (Linux). "%1": the file; "%2": the reason.
inline constexpr char kIniMalformed[] = "файл повреждён: в нём есть строки не в формате INI";
inline constexpr char kIniNotUtf8[] = "файл повреждён: в нём есть байты не в кодировке UTF-8";
inline constexpr char kIniVariant[] =
    "файл повреждён: в нём есть значения @Variant, которых программа не записывает";
inline constexpr char kIniIsFolder[] = "на его месте папка";
inline constexpr char kIniIsOther[] = "на его месте не обычный файл (канал, сокет или устройство)";
inline constexpr char kIniNotWritable[] =
    "Не удалось сохранить настройки «%1». Файл не записан: %2.";
inline constexpr char kIniNotSaved[] = "Не удалось сохранить настройки «%1».";
inline constexpr char kIniNotRead[] = "не удалось прочитать файл настроек «%1»: %2";

// The registry (Windows). "%s": the key, then the system's words or the value's name.
inline constexpr char kRegistryNotSaved[] = "Не удалось сохранить настройки «%s». %s";
inline constexpr char kRegistryNotRead[] = "не удалось прочитать настройки «%s»: %s";
inline constexpr char kRegistryNotList[] =
    "не удалось прочитать настройки «%s»: значение «%s» не список строк (REG_MULTI_SZ)";

// velmora-list's way to the window's INI file, the profile module. "%s": the module's file,
// or the system's words; "Ошибка: " and a full stop come from the caller.
inline constexpr char kModuleUnreadable[] = "модуль профилей окна не смог прочитать настройки";
inline constexpr char kModuleReadOnly[] = "velmora-list только читает настройки окна";
inline constexpr char kNeedsWindowPackage[] =
    "для сохранённых профилей нужен пакет окна velmora той же версии: %s";
inline constexpr char kModuleOtherVersion[] = "модуль «%s» другой версии";
inline constexpr char kModuleIncomplete[] = "в модуле «%s» не все функции";
inline constexpr char kModuleNotFound[] = "не найден модуль «%s»";
inline constexpr char kModuleNotLoaded[] = "модуль не загружается: %s";

}  // namespace velmora::texts
