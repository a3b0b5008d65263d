#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace veritam {

class TDM1;
enum class RecordKind;

/// The report of one record's checks to hand over: what the register showed, when it was
/// checked and through which source, every change section by section, the snapshots with
/// their SHA-256, the check journal's hashes of the period, and how to verify them.
namespace CheckReport {

/// The days reported, both included; an invalid date leaves that end open.
struct Period {
    QDate from;
    QDate to;
};

/// Writes the report as a PDF (A4, page numbers, extractable text). False when there is no
/// such record. Throws FileError when the file cannot be written, and the database's error.
bool writePdf(TDM1& dm, RecordKind kind, int id, const Period& period, const QString& path);

/// The record's changes as CSV (UTF-8, ";"), a row per change and section: the date, the
/// source, the section, what was removed and what was added. Throws the database's error.
QByteArray changesCsv(TDM1& dm, RecordKind kind, int id);

} // namespace CheckReport
} // namespace veritam
