#include "settings/qsettings/setting_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <string>
#include <type_traits>
#include <vector>

namespace velmora {
namespace {

constexpr QChar kText = u's';
constexpr QChar kNumber = u'i';
constexpr QChar kList = u'l';

// QSettings escapes every other character of a key itself, but reads "/" and "\" as group
// separators; "%" is escaped too so that the escapes stay unambiguous. An empty part would
// vanish between two separators, so it gets a spelling no escaped name can have.
QString EscapePart(const std::string& part) {
    if (part.empty()) return QStringLiteral("%");
    QString escaped = QString::fromStdString(part);
    escaped.replace(u'%', QStringLiteral("%25"));
    escaped.replace(u'/', QStringLiteral("%2F"));
    escaped.replace(u'\\', QStringLiteral("%5C"));
    return escaped;
}

// The escapes of EscapePart undone; any other "%" is taken as it is.
std::string UnescapePart(const QString& escaped) {
    if (escaped == u'%') return {};
    QString part;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QStringView code = QStringView(escaped).mid(i, 3);
        if (code == u"%25" || code == u"%2F" || code == u"%5C") {
            part += code == u"%25" ? u'%' : code == u"%2F" ? u'/' : u'\\';
            i += 2;
        } else {
            part += escaped.at(i);
        }
    }
    return part.toStdString();
}

std::optional<SettingValue> DecodeList(const QString& payload) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    std::vector<std::string> items;
    for (const QJsonValue& item : document.array()) {
        if (!item.isString()) return std::nullopt;
        items.push_back(item.toString().toStdString());
    }
    return items;
}

std::optional<SettingValue> DecodeValue(QChar kind, const QString& payload) {
    if (kind == kText) return payload.toStdString();
    if (kind == kList) return DecodeList(payload);
    if (kind == kNumber) {
        bool ok = false;
        const long long number = payload.toLongLong(&ok);
        if (ok) return number;
    }
    return std::nullopt;
}

}  // namespace

QVariant PlainValue(const SettingValue& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using Value = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                return QString::fromStdString(v);
            } else if constexpr (std::is_same_v<Value, long long>) {
                return static_cast<qlonglong>(v);
            } else {
                QStringList items;
                for (const std::string& item : v) items.append(QString::fromStdString(item));
                return items;
            }
        },
        value);
}

SettingValue ValueFromPlain(const QVariant& stored) {
    if (!stored.isValid()) return std::vector<std::string>{};
    if (stored.typeId() == QMetaType::QStringList) {
        std::vector<std::string> items;
        for (const QString& item : stored.toStringList()) items.push_back(item.toStdString());
        return items;
    }
    if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int) {
        return static_cast<long long>(stored.toLongLong());
    }
    return stored.toString().toStdString();
}

QString SectionGroup(const std::string& section) {
    QStringList parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = section.find('\\', start);
        parts.append(EscapePart(section.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts.join(u'/');
}

QString SettingKey(const std::string& name) { return EscapePart(name); }

std::string SettingName(const QString& key) { return UnescapePart(key); }

std::optional<SettingValue> DecodeTaggedSetting(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 2) return std::nullopt;
    bool ok = false;
    const int position = text.mid(1, colon - 1).toInt(&ok);
    if (!ok || position < 0) return std::nullopt;
    return DecodeValue(text.at(0), text.mid(colon + 1));
}

}  // namespace velmora
