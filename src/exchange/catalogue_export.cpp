/*
 * Turns catalogue entries into exchange entries in whole Hz and words the warnings about those
 * that did not go out unchanged. Make sorts out the exceptions, and Warnings later lists them
 * through the same pointers, so the catalogue's entries must outlive the Result.
 */
#include "exchange/catalogue_export.h"

#include "catalogue/freq_info.h"
#include "core/number_text.h"
#include "exchange/exchange_frequency.h"

CatalogueExport::Result CatalogueExport::Make(const QList<const FreqInfo*>& chosen) {
  Result result;
  result.entries.reserve(chosen.size());
  for (const FreqInfo* info : chosen) {
    qint64 hz = 0;
    if (!exchange_frequency::NearestWholeHz(info->Frequency, &hz)) {
      result.skipped.append(info);
      continue;
    }
    // The whole Hz is turned back into the catalogue's MHz and compared, which shows whether
    // anything was lost. A rounded entry is still exported, unlike a skipped one.
    if (exchange_frequency::CatalogueMHz(hz) != info->Frequency)
      result.rounded.append(info);
    ExchangeEntry entry;
    entry.hz = hz;
    entry.known = info->Known ? 1 : 0;
    entry.ignore = info->Ignore ? 1 : 0;
    entry.comment = info->Comment;
    result.entries.append(std::move(entry));
  }
  return result;
}

QStringList CatalogueExport::Warnings(const Result& result, QChar separator, int limit) {
  QStringList lines;
  // Adds a heading with the full count, at most limit entries and a line for the rest: five
  // entries with a limit of 3 give three lines and "и еще 2". An empty list adds nothing, not even
  // the heading.
  const auto part = [&](const QString& heading, const QList<const FreqInfo*>& infos, bool with_hz) {
    if (infos.isEmpty())
      return;
    lines.append(heading.arg(infos.size()));
    for (qsizetype i = 0; i < infos.size() && i < limit; ++i) {
      const FreqInfo* info = infos.at(i);
      QString line =
          QStringLiteral("  %1 МГц").arg(number_text::FormatReal(info->Frequency, separator));
      qint64 hz = 0;
      if (with_hz && exchange_frequency::NearestWholeHz(info->Frequency, &hz))
        line += QStringLiteral(" → %1 Гц").arg(hz);
      lines.append(line);
    }
    if (infos.size() > limit)
      lines.append(QStringLiteral("  … и еще %1").arg(infos.size() - limit));
  };
  part(QStringLiteral("Округлены до целых герц (%1):"), result.rounded, true);
  part(QStringLiteral("Не выгружены: частоту нельзя записать в список (ноль, отрицательная или "
                      "слишком большая) (%1):"),
       result.skipped, false);
  return lines;
}
