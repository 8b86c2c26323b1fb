#pragma once

#include <QString>

#include <exception>

namespace prg {

// A rule's "no": the command stops here and the user sees `message()` (nothing at all when
// the refusal is silent, as some commands of the program stop without a word). Rules throw
// it; screens never catch it themselves but run their commands through the kit's command
// helper (ui/ModuleScreen commands, foundation/Command.h runCommand), which shows the text.
class Refusal : public std::exception {
public:
    explicit Refusal(QString message)
        : m_message(std::move(message))
        , m_what(m_message.toUtf8())
    {
    }

    // A refusal that shows nothing.
    static Refusal silent()
    {
        Refusal r{QString()};
        r.m_silent = true;
        return r;
    }

    const QString& message() const { return m_message; }
    bool isSilent() const { return m_silent; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
    bool m_silent = false;
};

namespace record {

// A refusal about one field of the row being saved: an empty code, a missing date, ... The
// screen that shows the refusal puts the focus on the editor bound to `column()` (the record
// screens do it for every check), so a rule never has to know the screen's widgets and a screen
// never has to guess the field from the message's text.
class MissingField : public Refusal {
public:
    MissingField(QString column, QString message)
        : Refusal(std::move(message))
        , m_column(std::move(column))
    {
    }

    const QString& column() const { return m_column; }

private:
    QString m_column;
};

} // namespace record

// The texts that more than one rule or screen shows.
namespace texts {
inline const QString kNotAuthorised = QStringLiteral("Bu İşlem İçin Yetkili Değilsiniz");
inline const QString kScreenNotAuthorised = QStringLiteral("Bu Ekrana Girmeye Yetkili Değilsiniz");
inline const QString kChangePeriodOver = QStringLiteral("Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur.");
inline const QString kSaveFirst = QStringLiteral("Önce İşlemi Kaydetmelisiniz ! ");
inline const QString kLockConflictLead = QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştiriliyor. Lütfen tekrar deneyin.");
// The first line shown above the server's own text for the other database errors.
inline const QString kConnectionLostLead =
    QStringLiteral("Veritabanı bağlantısı kesildi. İşlem kaydedilmedi; ağ bağlantısını kontrol edip programı yeniden başlatın.");
inline const QString kDuplicateLead =
    QStringLiteral("Aynı değerle başka bir kayıt zaten var. İşlem yapılamadı; işlemin bütün değişiklikleri geri alındı.");
inline const QString kForeignKeyLead = QStringLiteral(
    "Kayıt, bağlı olduğu başka kayıtlar yüzünden yazılamadı ya da silinemedi. İşlemin bütün değişiklikleri geri alındı.");
inline const QString kTruncationLead =
    QStringLiteral("Bir metin, yazılacağı alana sığmayacak kadar uzun. İşlem yapılamadı; işlemin bütün değişiklikleri geri alındı.");
inline const QString kDatabaseErrorLead = QStringLiteral("Veritabanı işlemi yapılamadı; işlemin bütün değişiklikleri geri alındı.");
} // namespace texts

} // namespace prg
