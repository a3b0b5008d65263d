/*
 * Gathers a finished run's changed records and news items into one RunNews, together with its
 * counts, refusal, API notice and a timestamp. It then hands each line that sendRunNotice returns
 * to `said`.
 */
#include "app/NoticeAfterRun.h"

#include "check/FullCheckRun.h"
#include "notice/RunNews.h"
#include "notice/RunNotice.h"

#include <QDateTime>

namespace veritam {

void noticeAfterRun(const FullCheckRun& run, const QString& dataFolder,
                    const std::function<void(const QString&)>& said) {
    RunNews news;
    // Changed records are added first and the run's news items after them, each in the order the
    // run gives.
    for (const ChangedRecord& changed : run.changedRecords())
        news.changes.push_back({changed.title, changed.changes, changed.snapshot});
    for (const RunNewsItem& item : run.news())
        news.changes.push_back({item.title, item.what, item.snapshot});
    news.refusal = run.refusal();
    news.deferred = run.deferredRecords();
    news.apiNotice = run.apiNotice();
    news.checked = run.checkedRecords();
    news.failed = run.failedRecords();
    // The time is when the notice is put together, not when the run started.
    news.when = QDateTime::currentDateTime();
    for (const QString& line : sendRunNotice(dataFolder, news))
        said(line);
}

} // namespace veritam
