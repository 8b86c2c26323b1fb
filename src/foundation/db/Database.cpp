#include "foundation/db/Database.h"

#include "foundation/db/Cp1254.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

namespace prg::db {
namespace {

constexpr unsigned kDialect = 1;
constexpr unsigned kCharsetWin1254 = 55;
constexpr size_t kStatementCacheSize = 256;
// The longest text one field of a message holds (a VARCHAR of a one-byte character set).
constexpr qsizetype kMaxVarcharBytes = 32765;
// A blob is written and read in segments of this size, the most one segment holds.
constexpr qsizetype kBlobSegmentBytes = 65535;

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

// A status object that throws Firebird::FbException on error and frees itself.
struct Status : Firebird::ThrowStatusWrapper {
    Status()
        : Firebird::ThrowStatusWrapper(master()->getStatus())
    {
    }
    ~Status() { dispose(); }
    Status(const Status&) = delete;
};

QString decodeServerText(const QByteArray& bytes)
{
    // The server writes its messages in the attachment's character set; names and values
    // inside them may also arrive as UTF-8. Take UTF-8 when the bytes are valid UTF-8.
    QString utf8 = QString::fromUtf8(bytes);
    if (!utf8.contains(QChar::ReplacementCharacter))
        return utf8;
    return cp1254::decode(bytes);
}

std::vector<long> errorCodes(const Firebird::IStatus* status)
{
    std::vector<long> codes;
    const ISC_STATUS* v = status->getErrors();
    for (int i = 0; v && v[i] != isc_arg_end;) {
        const ISC_STATUS type = v[i];
        if (type == isc_arg_gds)
            codes.push_back(static_cast<long>(v[i + 1]));
        i += (type == isc_arg_cstring) ? 3 : 2;
    }
    return codes;
}

DbError::Kind kindOf(const std::vector<long>& codes)
{
    const auto has = [&codes](std::initializer_list<long> wanted) {
        return std::any_of(codes.begin(), codes.end(),
                           [&](long c) { return std::find(wanted.begin(), wanted.end(), c) != wanted.end(); });
    };
    if (has({isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout}))
        return DbError::Kind::LockConflict;
    if (has({isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
             isc_att_shutdown, isc_shutdown}))
        return DbError::Kind::ConnectionLost;
    if (has({isc_unique_key_violation, isc_no_dup}))
        return DbError::Kind::Duplicate;
    if (has({isc_foreign_key}))
        return DbError::Kind::ForeignKey;
    if (has({isc_string_truncation}))
        return DbError::Kind::Truncation;
    return DbError::Kind::Server;
}

DbError toDbError(const Firebird::IStatus* status)
{
    char text[4096];
    util()->formatStatus(text, sizeof text, const_cast<Firebird::IStatus*>(status));
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, status->getErrors());
    std::vector<long> codes = errorCodes(status);
    const DbError::Kind kind = kindOf(codes);
    return DbError(kind, decodeServerText(QByteArray(text)).trimmed(), QString::fromLatin1(state), std::move(codes));
}

// Runs a piece of client-library work and turns its errors into DbError.
template<typename F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        throw toDbError(e.getStatus());
    }
}

QByteArray encodeOrThrow(const QString& text)
{
    qsizetype bad = -1;
    std::optional<QByteArray> bytes = cp1254::encode(text, &bad);
    if (!bytes) {
        const QChar c = text.at(bad);
        throw DbError(DbError::Kind::Encoding,
                      QStringLiteral("\"%1\" karakteri Türkçe karakter takımında bulunmadığı için kaydedilemez. "
                                     "Lütfen bu karakteri silin ya da değiştirin.\nMetin: %2")
                          .arg(QString(c), text.left(80)));
    }
    return *bytes;
}

ISC_TIMESTAMP encodeTimestamp(const QDateTime& dt)
{
    ISC_TIMESTAMP ts;
    const QDate d = dt.date();
    const QTime t = dt.time();
    ts.timestamp_date = util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                           static_cast<unsigned>(d.day()));
    ts.timestamp_time = util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                           static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
    return ts;
}

QDate decodeDate(ISC_DATE date)
{
    unsigned y = 0, m = 0, d = 0;
    util()->decodeDate(date, &y, &m, &d);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

QTime decodeTime(ISC_TIME time)
{
    unsigned h = 0, m = 0, s = 0, f = 0;
    util()->decodeTime(time, &h, &m, &s, &f);
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(f / 10));
}

void checkGeneratorName(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!valid.match(name).hasMatch())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Geçersiz sayaç adı: %1").arg(name));
}

// Where and how one output column lies in a fetched message; read once at prepare time.
struct OutputColumn {
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int subType = 0;
};

struct PreparedStatement {
    Firebird::IStatement* statement = nullptr;
    std::vector<OutputColumn> layout;
    Firebird::IMessageMetadata* input = nullptr;
    Firebird::IMessageMetadata* output = nullptr;
    unsigned type = 0;
    unsigned inputCount = 0;
    std::vector<unsigned> inputTypes;   // as the server described each parameter
    std::vector<unsigned> inputLengths; // bytes, for text parameters
    std::shared_ptr<const RowColumns> columns;
    QString sql;
    // A statement reads through one cursor at a time; while a list keeps its cursor open, a
    // second reader of the same text gets a statement of its own.
    bool cursorOpen = false;

    ~PreparedStatement()
    {
        // Freeing can fail when the attachment is gone; there is nothing left to do then.
        try {
            Status st;
            if (input)
                input->release();
            if (output)
                output->release();
            if (statement)
                statement->free(&st);
        } catch (...) {
        }
    }

    bool returnsRows() const { return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd; }
};

using PreparedPtr = std::shared_ptr<PreparedStatement>;

// An input message built for one execution: metadata matching the bound values, and the buffer.
struct InputMessage {
    Firebird::IMessageMetadata* metadata = nullptr;
    std::vector<unsigned char> buffer;

    InputMessage() = default;
    InputMessage(const InputMessage&) = delete;
    ~InputMessage()
    {
        if (metadata)
            metadata->release();
    }
};

// Every text parameter in the code page's bytes (the others stay empty).
std::vector<QByteArray> encodeParameters(const QVariantList& params)
{
    std::vector<QByteArray> bytes(static_cast<size_t>(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.isNull())
            continue;
        if (v.typeId() == QMetaType::QString)
            bytes[static_cast<size_t>(i)] = encodeOrThrow(v.toString());
        else if (v.typeId() == QMetaType::QByteArray)
            bytes[static_cast<size_t>(i)] = v.toByteArray();
    }
    return bytes;
}

// Where the parameter marks `?` of a statement are: outside texts ('...', and "..." in dialect 1),
// quoted names and comments.
std::vector<qsizetype> parameterMarks(const QString& sql)
{
    std::vector<qsizetype> marks;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A quote inside is written twice; the text goes on after it.
            for (++i; i < n; ++i) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'?') {
            marks.push_back(i);
        }
    }
    return marks;
}

// The server gives each parameter the type of what it is compared with or written into, and
// refuses a longer text there with "string right truncation" before the statement even runs. A
// text that is longer than its place gets a place of its own length instead: cast(? as
// varchar(N)). Compared with the column it simply does not match (or matches as a LIKE pattern
// would); written into the column it is still refused by the server, as an over-long write must
// be. Returns the statement with such places, or an empty text when every text fits.
QString widenedForLongTexts(const PreparedStatement& p, const QVariantList& params, const std::vector<QByteArray>& bytes)
{
    if (static_cast<unsigned>(params.size()) != p.inputCount)
        return {};
    std::vector<std::pair<unsigned, QString>> widen;
    for (unsigned i = 0; i < p.inputCount; ++i) {
        const QVariant& v = params.at(static_cast<qsizetype>(i));
        const unsigned type = p.inputTypes[i];
        if (v.isNull() || v.typeId() != QMetaType::QString || (type != SQL_VARYING && type != SQL_TEXT) ||
            static_cast<unsigned>(bytes[i].size()) <= p.inputLengths[i])
            continue;
        const qsizetype size = bytes[i].size();
        if (size > kMaxVarcharBytes) {
            widen.emplace_back(i, QStringLiteral("blob sub_type text"));
            continue;
        }
        // Lengths in steps, so that a few prepared statements serve every long text.
        qsizetype width = 64;
        while (width < size)
            width *= 2;
        widen.emplace_back(i, QStringLiteral("varchar(%1)").arg(std::min(width, kMaxVarcharBytes)));
    }
    if (widen.empty())
        return {};
    // The parameters of an execute block are declared by type and take no cast; its own
    // declarations decide there.
    static const QRegularExpression block(QStringLiteral("^\\s*execute\\s+block\\b"), QRegularExpression::CaseInsensitiveOption);
    const std::vector<qsizetype> marks = parameterMarks(p.sql);
    if (marks.size() != p.inputCount || block.match(p.sql).hasMatch())
        return {};
    QString sql = p.sql;
    for (auto it = widen.rbegin(); it != widen.rend(); ++it)
        sql.replace(marks[it->first], 1, QStringLiteral("cast(? as %1)").arg(it->second));
    return sql;
}

} // namespace

bool ConnectionSettings::isRemote() const
{
    // "host:path", "host/port:path" or "inet://host/path"; a drive letter ("C:\\...") is local.
    if (location.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive))
        return true;
    const int colon = location.indexOf(QLatin1Char(':'));
    return colon > 1;
}

// ---------------------------------------------------------------------------------------------
struct Database::Impl {
    ConnectionSettings settings;
    Firebird::IAttachment* attachment = nullptr;
    std::list<PreparedPtr> lru; // most recently used first
    QHash<QString, std::list<PreparedPtr>::iterator> cache;

    ~Impl()
    {
        lru.clear();
        cache.clear();
        if (attachment) {
            try {
                Status st;
                attachment->detach(&st);
            } catch (...) {
                attachment->release();
            }
        }
    }

    static std::vector<unsigned char> dpb(const ConnectionSettings& s, bool create, int pageSize)
    {
        return guarded([&] {
            Status st;
            Firebird::IXpbBuilder* b = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
            b->insertTag(&st, isc_dpb_utf8_filename);
            b->insertString(&st, isc_dpb_user_name, s.user.toUtf8().constData());
            if (!s.password.isEmpty())
                b->insertString(&st, isc_dpb_password, s.password.toUtf8().constData());
            b->insertString(&st, isc_dpb_lc_ctype, "WIN1254");
            b->insertInt(&st, isc_dpb_sql_dialect, static_cast<int>(kDialect));
            if (create) {
                b->insertInt(&st, isc_dpb_page_size, pageSize);
                b->insertString(&st, isc_dpb_set_db_charset, "WIN1254");
            }
            const unsigned char* p = b->getBuffer(&st);
            std::vector<unsigned char> out(p, p + b->getBufferLength(&st));
            b->dispose();
            return out;
        });
    }

    Firebird::ITransaction* startTransaction(bool readOnly)
    {
        const unsigned char tpb[] = {isc_tpb_version3,
                                     static_cast<unsigned char>(readOnly ? isc_tpb_read : isc_tpb_write),
                                     isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        return guarded([&] {
            Status st;
            return attachment->startTransaction(&st, sizeof tpb, tpb);
        });
    }

    void forget()
    {
        lru.clear();
        cache.clear();
    }

    PreparedPtr prepare(Firebird::ITransaction* tra, const QString& sql)
    {
        if (auto it = cache.find(sql); it != cache.end()) {
            lru.splice(lru.begin(), lru, it.value());
            return lru.front();
        }
        PreparedPtr p = prepareUncached(tra, sql);
        if (p->type == isc_info_sql_stmt_ddl) {
            // A change of structure may invalidate every statement prepared before it.
            forget();
            return p;
        }
        lru.push_front(p);
        cache.insert(sql, lru.begin());
        if (lru.size() > kStatementCacheSize) {
            cache.remove(lru.back()->sql);
            lru.pop_back();
        }
        return p;
    }

    // A statement of its own, kept only as long as its user holds it.
    PreparedPtr prepareUncached(Firebird::ITransaction* tra, const QString& sql)
    {
        const QByteArray text = encodeOrThrow(sql);
        auto p = std::make_shared<PreparedStatement>();
        p->sql = sql;
        guarded([&] {
            Status st;
            p->statement = attachment->prepare(&st, tra, static_cast<unsigned>(text.size()), text.constData(),
                                               kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            p->type = p->statement->getType(&st);
            p->input = p->statement->getInputMetadata(&st);
            p->output = p->statement->getOutputMetadata(&st);
            p->inputCount = p->input->getCount(&st);
            for (unsigned i = 0; i < p->inputCount; ++i) {
                p->inputTypes.push_back(p->input->getType(&st, i) & ~1u);
                p->inputLengths.push_back(p->input->getLength(&st, i));
            }
            QStringList names;
            const unsigned n = p->output->getCount(&st);
            for (unsigned i = 0; i < n; ++i) {
                names << decodeServerText(QByteArray(p->output->getAlias(&st, i)));
                OutputColumn c;
                c.offset = p->output->getOffset(&st, i);
                c.nullOffset = p->output->getNullOffset(&st, i);
                c.type = p->output->getType(&st, i) & ~1u;
                c.scale = p->output->getScale(&st, i);
                c.length = p->output->getLength(&st, i);
                c.charset = p->output->getCharSet(&st, i);
                c.subType = p->output->getSubType(&st, i);
                p->layout.push_back(c);
            }
            p->columns = std::make_shared<RowColumns>(names);
        });
        return p;
    }

    // The input message of one execution: each value with its own type and length (a text
    // with the length of its bytes, whatever length the server described for its place).
    void buildInput(Firebird::ITransaction* tra, const PreparedStatement& p, const QVariantList& params,
                    const std::vector<QByteArray>& bytes, InputMessage& msg)
    {
        if (static_cast<unsigned>(params.size()) != p.inputCount)
            throw DbError(DbError::Kind::Usage,
                          QStringLiteral("Sorgu %1 değer bekliyor, %2 değer verildi: %3")
                              .arg(p.inputCount)
                              .arg(params.size())
                              .arg(p.sql.left(200)));
        if (p.inputCount == 0)
            return;

        guarded([&] {
            Status st;
            Firebird::IMetadataBuilder* b = p.input->getBuilder(&st);
            for (unsigned i = 0; i < p.inputCount; ++i) {
                const QVariant& v = params.at(static_cast<int>(i));
                if (v.isNull())
                    continue; // keep the parameter's own type; the null flag is set below
                switch (v.typeId()) {
                case QMetaType::QString:
                case QMetaType::QByteArray:
                    if (p.inputTypes[i] == SQL_BLOB && bytes[i].size() > kMaxVarcharBytes)
                        break; // too long for one message field: written as a blob of several segments
                    // A blob parameter takes a short text too: the server makes the blob from it,
                    // which saves the round trips of creating and closing a blob here.
                    b->setType(&st, i, SQL_VARYING);
                    b->setCharSet(&st, i, v.typeId() == QMetaType::QString ? kCharsetWin1254 : 0);
                    b->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(bytes[i].size(), 1)));
                    break;
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                    b->setType(&st, i, SQL_INT64);
                    b->setScale(&st, i, 0);
                    b->setLength(&st, i, sizeof(ISC_INT64));
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    b->setType(&st, i, SQL_DOUBLE);
                    b->setScale(&st, i, 0);
                    b->setLength(&st, i, sizeof(double));
                    break;
                case QMetaType::QDate:
                case QMetaType::QDateTime:
                    b->setType(&st, i, SQL_TIMESTAMP);
                    b->setLength(&st, i, sizeof(ISC_TIMESTAMP));
                    break;
                default:
                    b->release();
                    throw DbError(DbError::Kind::Usage,
                                  QStringLiteral("Desteklenmeyen değer türü: %1").arg(QString::fromLatin1(v.typeName())));
                }
            }
            msg.metadata = b->getMetadata(&st);
            b->release();
            msg.buffer.assign(msg.metadata->getMessageLength(&st), 0);
            unsigned char* buf = msg.buffer.data();

            for (unsigned i = 0; i < p.inputCount; ++i) {
                const QVariant& v = params.at(static_cast<int>(i));
                auto* nullFlag = reinterpret_cast<short*>(buf + msg.metadata->getNullOffset(&st, i));
                unsigned char* field = buf + msg.metadata->getOffset(&st, i);
                if (v.isNull()) {
                    *nullFlag = -1;
                    continue;
                }
                *nullFlag = 0;
                const unsigned type = msg.metadata->getType(&st, i) & ~1u;
                switch (type) {
                case SQL_BLOB: {
                    ISC_QUAD id;
                    Firebird::IBlob* blob = attachment->createBlob(&st, tra, &id, 0, nullptr);
                    const QByteArray& data = bytes[i];
                    for (qsizetype off = 0; off < data.size(); off += kBlobSegmentBytes) {
                        const auto len = static_cast<unsigned>(std::min<qsizetype>(kBlobSegmentBytes, data.size() - off));
                        blob->putSegment(&st, len, data.constData() + off);
                    }
                    blob->close(&st);
                    std::memcpy(field, &id, sizeof id);
                    break;
                }
                case SQL_VARYING: {
                    const QByteArray& data = bytes[i];
                    if (data.size() > kMaxVarcharBytes) // never cut a text silently
                        throw DbError(DbError::Kind::Truncation,
                                      QStringLiteral("Metin çok uzun: %1 bayt; bu alana en çok %2 bayt yazılabilir.")
                                          .arg(data.size())
                                          .arg(kMaxVarcharBytes));
                    const auto len = static_cast<unsigned short>(data.size());
                    std::memcpy(field, &len, sizeof len);
                    std::memcpy(field + sizeof len, data.constData(), static_cast<size_t>(data.size()));
                    break;
                }
                case SQL_INT64: {
                    const ISC_INT64 n = v.toLongLong();
                    std::memcpy(field, &n, sizeof n);
                    break;
                }
                case SQL_DOUBLE: {
                    const double d = v.toDouble();
                    if (!std::isfinite(d))
                        throw DbError(DbError::Kind::Usage, QStringLiteral("Sayı değeri geçersiz (sonsuz ya da tanımsız)."));
                    std::memcpy(field, &d, sizeof d);
                    break;
                }
                case SQL_TIMESTAMP: {
                    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                    const ISC_TIMESTAMP ts = encodeTimestamp(dt);
                    std::memcpy(field, &ts, sizeof ts);
                    break;
                }
                default:
                    throw DbError(DbError::Kind::Usage, QStringLiteral("Beklenmeyen parametre türü."));
                }
            }
        });
    }

    QVariant readBlob(Firebird::ITransaction* tra, ISC_QUAD id, bool text)
    {
        QByteArray data;
        guarded([&] {
            Status st;
            Firebird::IBlob* blob = attachment->openBlob(&st, tra, &id, 0, nullptr);
            // The largest segment at a time: each read of a remote blob is a round trip.
            std::vector<char> chunk(kBlobSegmentBytes);
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(&st, static_cast<unsigned>(chunk.size()), chunk.data(), &got);
                if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                    data.append(chunk.data(), static_cast<qsizetype>(got));
                else
                    break;
            }
            blob->close(&st);
        });
        if (text)
            return cp1254::decode(data);
        return data;
    }

    Row decodeRow(Firebird::ITransaction* tra, const PreparedStatement& p, const unsigned char* buf)
    {
        std::vector<QVariant> values;
        values.reserve(p.layout.size());
        for (const OutputColumn& c : p.layout) {
            const short isNull = *reinterpret_cast<const short*>(buf + c.nullOffset);
            if (isNull) {
                values.emplace_back();
                continue;
            }
            const unsigned char* f = buf + c.offset;
            auto scaled = [&c](ISC_INT64 raw) -> QVariant {
                if (c.scale == 0)
                    return QVariant::fromValue(static_cast<qlonglong>(raw));
                return static_cast<double>(raw) * std::pow(10.0, c.scale);
            };
            switch (c.type) {
            case SQL_VARYING: {
                unsigned short len = 0;
                std::memcpy(&len, f, sizeof len);
                const auto* s = reinterpret_cast<const char*>(f + sizeof len);
                values.emplace_back(c.charset == 1 ? QVariant(QByteArray(s, len)) : QVariant(cp1254::decode(s, len)));
                break;
            }
            case SQL_TEXT: {
                const auto* s = reinterpret_cast<const char*>(f);
                values.emplace_back(c.charset == 1 ? QVariant(QByteArray(s, c.length)) : QVariant(cp1254::decode(s, c.length)));
                break;
            }
            case SQL_SHORT: {
                short v;
                std::memcpy(&v, f, sizeof v);
                values.emplace_back(c.scale == 0 ? QVariant(int(v)) : scaled(v));
                break;
            }
            case SQL_LONG: {
                ISC_LONG v;
                std::memcpy(&v, f, sizeof v);
                values.emplace_back(c.scale == 0 ? QVariant(int(v)) : scaled(v));
                break;
            }
            case SQL_INT64: {
                ISC_INT64 v;
                std::memcpy(&v, f, sizeof v);
                values.emplace_back(scaled(v));
                break;
            }
            case SQL_FLOAT: {
                float v;
                std::memcpy(&v, f, sizeof v);
                values.emplace_back(double(v));
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double v;
                std::memcpy(&v, f, sizeof v);
                values.emplace_back(v);
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, f, sizeof ts);
                values.emplace_back(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE d;
                std::memcpy(&d, f, sizeof d);
                values.emplace_back(decodeDate(d));
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME t;
                std::memcpy(&t, f, sizeof t);
                values.emplace_back(decodeTime(t));
                break;
            }
            case SQL_BOOLEAN:
                values.emplace_back(bool(*f));
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, f, sizeof id);
                values.push_back(readBlob(tra, id, c.subType == 1));
                break;
            }
            default:
                values.emplace_back();
            }
        }
        return Row(p.columns, std::move(values));
    }
};

Database::Database(const ConnectionSettings& settings)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->settings = settings;
    const std::vector<unsigned char> dpb = Impl::dpb(settings, false, 0);
    const QByteArray path = settings.location.toUtf8();
    guarded([&] {
        Status st;
        m_impl->attachment = provider()->attachDatabase(&st, path.constData(), static_cast<unsigned>(dpb.size()), dpb.data());
    });
}

Database::~Database() = default;

void Database::createEmpty(const ConnectionSettings& settings, int pageSize)
{
    const std::vector<unsigned char> dpb = Impl::dpb(settings, true, pageSize);
    const QByteArray path = settings.location.toUtf8();
    guarded([&] {
        Status st;
        Firebird::IAttachment* att =
            provider()->createDatabase(&st, path.constData(), static_cast<unsigned>(dpb.size()), dpb.data());
        att->detach(&st);
    });
}

const ConnectionSettings& Database::settings() const { return m_impl->settings; }

std::vector<Row> Database::read(const QString& sql, const QVariantList& params)
{
    UnitOfWork uow(*this, UnitOfWork::Mode::ReadOnly);
    std::vector<Row> rows = uow.query(sql, params);
    uow.commit();
    return rows;
}

void Database::forgetPreparedStatements() { m_impl->forget(); }

void Database::backupTo(const QString& backupPath)
{
    const ConnectionSettings& s = m_impl->settings;
    // The service manager of the same server (or of the embedded engine) that holds the file.
    QString service = QStringLiteral("service_mgr");
    QString dbPath = s.location;
    if (s.isRemote()) {
        const int colon = s.location.indexOf(QLatin1Char(':'));
        service = s.location.left(colon) + QStringLiteral(":service_mgr");
        dbPath = s.location.mid(colon + 1);
    }
    guarded([&] {
        Status st;
        Firebird::IXpbBuilder* spb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(&st, isc_spb_user_name, s.user.toUtf8().constData());
        if (!s.password.isEmpty())
            spb->insertString(&st, isc_spb_password, s.password.toUtf8().constData());
        spb->insertTag(&st, isc_spb_utf8_filename);
        Firebird::IService* svc = provider()->attachServiceManager(
            &st, service.toUtf8().constData(), spb->getBufferLength(&st), spb->getBuffer(&st));
        spb->dispose();

        Firebird::IXpbBuilder* start = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0);
        start->insertTag(&st, isc_action_svc_backup);
        start->insertString(&st, isc_spb_dbname, dbPath.toUtf8().constData());
        start->insertString(&st, isc_spb_bkp_file, backupPath.toUtf8().constData());
        svc->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
        start->dispose();

        // Wait until the service has finished: it reports an empty line at the end.
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char result[1024];
        for (;;) {
            svc->query(&st, 0, nullptr, sizeof items, items, sizeof result, result);
            if (result[0] != isc_info_svc_line)
                break;
            const unsigned len = result[1] | (result[2] << 8);
            if (len == 0)
                break;
        }
        svc->detach(&st);
    });
}

// ---------------------------------------------------------------------------------------------
struct Cursor::Impl {
    Status status; // one status object for every fetch of this cursor
    Database::Impl* db = nullptr;
    Firebird::ITransaction* tra = nullptr;
    PreparedPtr prepared;
    Firebird::IResultSet* results = nullptr;
    std::vector<unsigned char> buffer;
    bool done = false;

    ~Impl() { close(); }

    void close()
    {
        if (!results)
            return;
        try {
            Status st;
            results->close(&st);
        } catch (...) {
            results->release();
        }
        results = nullptr;
        prepared->cursorOpen = false;
    }
};

Cursor::Cursor(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

const QStringList& Cursor::columnNames() const { return m_impl->prepared->columns->names(); }

std::optional<Row> Cursor::next()
{
    if (m_impl->done || !m_impl->results)
        return std::nullopt;
    int rc = 0;
    guarded([&] { rc = m_impl->results->fetchNext(&m_impl->status, m_impl->buffer.data()); });
    if (rc != Firebird::IStatus::RESULT_OK) {
        m_impl->done = true;
        m_impl->close();
        return std::nullopt;
    }
    return m_impl->db->decodeRow(m_impl->tra, *m_impl->prepared, m_impl->buffer.data());
}

// ---------------------------------------------------------------------------------------------
struct UnitOfWork::Impl {
    Database::Impl* db = nullptr;
    bool readOnly = false;
    bool finished = false;
    Firebird::ITransaction* tra = nullptr; // started by the first statement
    std::vector<int> openSavepoints;       // the numbers in the names of the open savepoints

    // The lowest number no open savepoint of this unit uses: names stay unique among the open
    // savepoints, and repeat from one unit to the next so that their statements are prepared
    // once per attachment.
    QString takeSavepointName()
    {
        int n = 1;
        while (std::find(openSavepoints.begin(), openSavepoints.end(), n) != openSavepoints.end())
            ++n;
        openSavepoints.push_back(n);
        return QStringLiteral("PRG_SP_%1").arg(n);
    }
    void returnSavepointName(const QString& name)
    {
        std::erase(openSavepoints, name.mid(7).toInt());
    }

    Firebird::ITransaction* active()
    {
        if (finished)
            throw DbError(DbError::Kind::Usage, QStringLiteral("İşlem birimi kapanmış; yeni bir işlem başlatılmalı."));
        if (!tra)
            tra = db->startTransaction(readOnly);
        return tra;
    }

    // Prepares `sql` and builds its input message from `params`.
    PreparedPtr bind(const QString& sql, const QVariantList& params, InputMessage& in, bool forCursor = false)
    {
        // Texts are encoded before anything is sent, so that a character the code page cannot
        // hold stops the statement at once.
        const std::vector<QByteArray> bytes = encodeParameters(params);
        Firebird::ITransaction* t = active();
        PreparedPtr p = db->prepare(t, sql);
        if (const QString wider = widenedForLongTexts(*p, params, bytes); !wider.isEmpty())
            p = db->prepare(t, wider);
        if (forCursor && p->cursorOpen)
            p = db->prepareUncached(t, p->sql); // the cached one still serves an open list
        db->buildInput(t, *p, params, bytes, in);
        return p;
    }
};

UnitOfWork::UnitOfWork(Database& db, Mode mode)
    : m_db(db)
    , m_impl(std::make_unique<Impl>())
{
    m_impl->db = &db.impl();
    m_impl->readOnly = mode == Mode::ReadOnly;
}

UnitOfWork::~UnitOfWork()
{
    if (!m_impl->finished) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

bool UnitOfWork::isActive() const { return !m_impl->finished; }

void UnitOfWork::commit()
{
    if (m_impl->finished)
        m_impl->active(); // throws: the unit has ended
    if (Firebird::ITransaction* tra = m_impl->tra) {
        guarded([&] {
            Status st;
            tra->commit(&st);
        });
    }
    m_impl->tra = nullptr;
    m_impl->finished = true;
}

void UnitOfWork::rollback()
{
    if (m_impl->finished)
        m_impl->active(); // throws: the unit has ended
    Firebird::ITransaction* tra = m_impl->tra;
    m_impl->tra = nullptr;
    m_impl->finished = true;
    if (!tra)
        return;
    try {
        Status st;
        tra->rollback(&st);
    } catch (const Firebird::FbException& e) {
        tra->release();
        throw toDbError(e.getStatus());
    }
}

Cursor UnitOfWork::cursor(const QString& sql, const QVariantList& params)
{
    InputMessage in;
    PreparedPtr p = m_impl->bind(sql, params, in, true);
    if (!p->returnsRows())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Bu komut satır döndürmez: %1").arg(sql.left(200)));
    Firebird::ITransaction* tra = m_impl->tra;
    auto impl = std::make_unique<Cursor::Impl>();
    impl->db = m_impl->db;
    impl->tra = tra;
    impl->prepared = p;
    guarded([&] {
        Status st;
        impl->buffer.assign(p->output->getMessageLength(&st), 0);
        impl->results = p->statement->openCursor(&st, tra, in.metadata, in.buffer.empty() ? nullptr : in.buffer.data(),
                                                 p->output, 0);
    });
    p->cursorOpen = true;
    return Cursor(std::move(impl));
}

std::vector<Row> UnitOfWork::query(const QString& sql, const QVariantList& params)
{
    std::vector<Row> rows;
    Cursor c = cursor(sql, params);
    while (std::optional<Row> r = c.next())
        rows.push_back(std::move(*r));
    return rows;
}

void UnitOfWork::forEach(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& visit)
{
    Cursor c = cursor(sql, params);
    while (std::optional<Row> r = c.next())
        visit(*r);
}

std::optional<Row> UnitOfWork::first(const QString& sql, const QVariantList& params)
{
    Cursor c = cursor(sql, params);
    return c.next();
}

QVariant UnitOfWork::scalar(const QString& sql, const QVariantList& params)
{
    std::optional<Row> r = first(sql, params);
    if (!r || r->columnCount() == 0)
        return {};
    return r->at(0);
}

namespace {

void run(UnitOfWork::Impl& unit, const PreparedStatement& p, InputMessage& in)
{
    guarded([&] {
        Status st;
        std::vector<unsigned char> out;
        Firebird::IMessageMetadata* outMeta = nullptr;
        if (!p.returnsRows() && !p.layout.empty()) {
            out.assign(p.output->getMessageLength(&st), 0);
            outMeta = p.output;
        }
        p.statement->execute(&st, unit.tra, in.metadata, in.buffer.empty() ? nullptr : in.buffer.data(), outMeta,
                             out.empty() ? nullptr : out.data());
    });
}

} // namespace

void UnitOfWork::execute(const QString& sql, const QVariantList& params)
{
    InputMessage in;
    PreparedPtr p = m_impl->bind(sql, params, in);
    run(*m_impl, *p, in);
}

quint64 UnitOfWork::executeCounted(const QString& sql, const QVariantList& params)
{
    InputMessage in;
    PreparedPtr p = m_impl->bind(sql, params, in);
    run(*m_impl, *p, in);
    return guarded([&] {
        Status st;
        return static_cast<quint64>(p->statement->getAffectedRecords(&st));
    });
}

// ---------------------------------------------------------------------------------------------
Savepoint::Savepoint(UnitOfWork& uow)
    : m_uow(uow)
    , m_name(uow.m_impl->takeSavepointName())
{
    try {
        m_uow.execute(QStringLiteral("savepoint ") + m_name);
    } catch (...) {
        m_uow.m_impl->returnSavepointName(m_name);
        throw;
    }
    m_open = true;
}

Savepoint::~Savepoint()
{
    if (!m_open || !m_uow.isActive())
        return;
    try {
        rollback();
    } catch (...) {
        // The unit itself is failing (a lost connection); it rolls back as a whole.
    }
}

void Savepoint::release()
{
    if (!m_open)
        return;
    m_open = false;
    m_uow.m_impl->returnSavepointName(m_name);
    m_uow.execute(QStringLiteral("release savepoint ") + m_name + QStringLiteral(" only"));
}

void Savepoint::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_uow.m_impl->returnSavepointName(m_name);
    m_uow.execute(QStringLiteral("rollback to savepoint ") + m_name);
    m_uow.execute(QStringLiteral("release savepoint ") + m_name + QStringLiteral(" only"));
}

qint64 UnitOfWork::nextKey(const QString& generator)
{
    checkGeneratorName(generator);
    const QVariant v = scalar(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator));
    return v.toLongLong();
}

qint64 UnitOfWork::reserveKeys(const QString& generator, int count)
{
    checkGeneratorName(generator);
    if (count < 1)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Ayrılacak anahtar sayısı en az 1 olmalı."));
    const QVariant last = scalar(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(count));
    return last.toLongLong() - count + 1;
}

} // namespace prg::db
