#pragma once

// What the administration screens take when another screen opens them (see
// ui/ScreenOpener.h).

#include <QString>

namespace prg::admin {

// "notlar": the notes ("Acıklama-Notlar") of a record, or the general notes.
struct OpenNotes {
    static QString module() { return QStringLiteral("notlar"); }
    qint64 key = 0;       // the owning record's key (999999999 for the general notes)
    QString kind;         // "Cari", "C.Hareket", "Stok", "Fatura", "Genel"
    QString code;         // the owning item's code (stock notes)
    QString account;      // an account whose due notes are shown, or the owning row's account
    QString title;        // that account's title
    bool dueOnly = false; // only the notes that are due
};

// "dosya": the files kept for a record ("Dosya Yönetimi").
struct OpenFiles {
    static QString module() { return QStringLiteral("dosya"); }
    qint64 key = 0; // the owning record's key
    QString kind;   // "Cari"
};

} // namespace prg::admin
