#pragma once

#include "notice/MailMessage.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace veritam {

/// "oznameni-k-odeslani" in the data folder: every notice is written here before it is
/// sent, a copy for each way it goes (a subfolder each), and a way removes its copy once
/// its server took it. So a notice one way delivered is not sent that way again when the
/// other failed, and a kill at any moment loses none: what was in flight goes once more.
/// The folders and files are their owner's only; a copy holds its time, subject and text.
namespace NoticeOutbox {

enum class Channel { Mail, Push };

QString folder(const QString& dataFolder, Channel channel);

struct Notice {
    QString file;
    QDateTime when;
    NoticeText text;
};

/// Writes the notice, durably, for each channel; returns its file's name. Throws FileError.
QString post(const QString& dataFolder, const NoticeText& text, const QDateTime& when,
             const std::vector<Channel>& channels);
/// The notices waiting to go the channel's way, oldest first. Throws FileError.
std::vector<Notice> waiting(const QString& dataFolder, Channel channel);
/// Removes the copies of notices their server took. Throws FileError.
void remove(const std::vector<Notice>& sent);
/// The notices an earlier version kept in "oznameni-neodeslana.txt", moved here as one.
/// Throws FileError.
void adoptUnsentFile(const QString& dataFolder, const std::vector<Channel>& channels);

} // namespace NoticeOutbox
} // namespace veritam
