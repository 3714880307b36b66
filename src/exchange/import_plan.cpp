/*
 * Compares a list that has been read with the catalogue and carries out the import. The
 * constructor sorts each memory into a kind, counts the kinds and gathers the problems; Summary
 * and Details report from that state. Apply takes only the entries from it and looks each
 * frequency up again, so the stored kinds serve the reports and do not steer the changes.
 */
#include "exchange/import_plan.h"

#include "catalogue/catalogue.h"
#include "exchange/exchange_frequency.h"

#include <QHash>

#include <algorithm>

namespace {

// A comment on one line of a report.
QString OneLine(QString text) {
  // The pair goes first, otherwise a CR LF would show as two marks.
  text.replace(QLatin1String("\r\n"), QLatin1String(" ↵ "));
  text.replace(QLatin1Char('\n'), QLatin1String(" ↵ "));
  text.replace(QLatin1Char('\r'), QLatin1String(" ↵ "));
  return text;
}

QString Describe(std::uint8_t known, std::uint8_t ignore, const QString& comment) {
  QStringList flags;
  if (known)
    flags.append(QStringLiteral("опознана"));
  if (ignore)
    flags.append(QStringLiteral("пропускать при сканировании"));
  // The flags are added as a separate string, so a "%1" inside the comment is not taken for a
  // placeholder.
  QString text = QStringLiteral("«%1»").arg(OneLine(comment));
  if (!flags.isEmpty())
    text += QStringLiteral(" (%1)").arg(flags.join(QStringLiteral(", ")));
  return text;
}

// The comment is compared exactly: a difference in case or in the kind of line break is already a
// conflict.
bool Equal(const FreqInfo& info, const ExchangeEntry& entry) {
  return info.Known == entry.known && info.Ignore == entry.ignore && info.Comment == entry.comment;
}

}  // namespace

ImportPlan::ImportPlan(const Catalogue& catalogue, ExchangeList list, std::uint32_t min_hz,
                       std::uint32_t max_hz, QChar separator)
    : format_(list.format), problems_(std::move(list.problems)), min_hz_(min_hz), max_hz_(max_hz) {
  // Repeats are found by whole Hz, and the line of the first occurrence is kept for the message
  // about the later ones.
  QHash<qint64, int> first_line;
  first_line.reserve(list.entries.size());
  items_.reserve(list.entries.size());
  for (ExchangeEntry& entry : list.entries) {
    const auto seen = first_line.constFind(entry.hz);
    if (seen != first_line.constEnd()) {
      problems_.append({entry.line, QStringLiteral("частота %1 МГц уже была в строке %2; "
                                                   "строка пропущена")
                                        .arg(exchange_frequency::MHzText(entry.hz, separator))
                                        .arg(*seen)});
      continue;
    }
    first_line.insert(entry.hz, entry.line);
    Item item;
    // The lookup takes this double, so it has to come from the same conversion as the catalogue's
    // own frequencies.
    item.mhz = exchange_frequency::CatalogueMHz(entry.hz);
    const FreqInfo* existing = catalogue.FindFreqInfo(item.mhz);
    item.kind = existing == nullptr       ? Kind::kNew
                : Equal(*existing, entry) ? Kind::kEqual
                                          : Kind::kConflict;
    // Both limits belong to the range: a frequency equal to min_hz or max_hz is not outside.
    item.outside = entry.hz < min_hz || entry.hz > max_hz;
    // The entry is moved from here on, so the comparison and the limit check have to come before
    // this.
    item.entry = std::move(entry);
    // The kind is the index, so counts_ needs a slot for each value of Kind.
    ++counts_[static_cast<int>(item.kind)];
    if (item.outside)
      ++outside_;
    items_.append(std::move(item));
  }
  // Repeats were appended after the reader's problems and have to be merged in by line; the stable
  // sort keeps the order of problems on one line.
  std::stable_sort(problems_.begin(), problems_.end(),
                   [](const LineProblem& a, const LineProblem& b) { return a.line < b.line; });
}

qsizetype ImportPlan::Count(Kind kind) const {
  return counts_[static_cast<int>(kind)];
}

// With `replace` off, existing entries stay as they are and are not counted. With it on, an entry
// that already equals the list's is not counted as replaced either.
ImportPlan::Result ImportPlan::Apply(Catalogue& catalogue, bool replace) const {
  Result result;
  for (const Item& item : items_) {
    FreqInfo* existing = catalogue.FindFreqInfo(item.mhz);
    if (existing == nullptr) {
      catalogue.Append(item.mhz, item.entry.known, item.entry.ignore, item.entry.comment);
      ++result.added;
    } else if (replace && !Equal(*existing, item.entry)) {
      existing->Known = item.entry.known;
      existing->Ignore = item.entry.ignore;
      existing->Comment = item.entry.comment;
      ++result.replaced;
    }
  }
  // Replacing leaves frequencies alone, so only added entries can upset the order.
  if (result.added > 0)
    catalogue.Sort();
  return result;
}

QStringList ImportPlan::Summary(QChar separator) const {
  const auto mhz = [separator](std::uint32_t hz) {
    return exchange_frequency::MHzText(hz, separator);
  };
  return {
      QStringLiteral("Новых частот: %1").arg(Count(Kind::kNew)),
      QStringLiteral("Совпадают с каталогом: %1").arg(Count(Kind::kEqual)),
      QStringLiteral("Расходятся с каталогом: %1").arg(Count(Kind::kConflict)),
      QStringLiteral("Вне пределов приема (%1–%2 МГц): %3")
          .arg(mhz(min_hz_), mhz(max_hz_))
          .arg(outside_),
      QStringLiteral("Не прочитано строк: %1").arg(problems_.size()),
  };
}

QStringList ImportPlan::Details(const Catalogue& catalogue, QChar separator, int limit) const {
  QStringList lines;
  // `each` offers all its lines, and the callback it gets drops those past the limit. With 12
  // lines and a limit of 10, ten are shown and the last line says 2 more. A part with a total of
  // zero gets no heading.
  const auto part = [&](const QString& heading, qsizetype total, const auto& each) {
    if (total == 0)
      return;
    lines.append(heading);
    int shown = 0;
    each([&](const QString& line) {
      if (shown++ < limit)
        lines.append(QStringLiteral("  ") + line);
    });
    if (total > limit)
      lines.append(QStringLiteral("  … и еще %1").arg(total - limit));
  };
  part(QStringLiteral("Расходятся с каталогом:"), Count(Kind::kConflict), [&](const auto& add) {
    for (const Item& item : items_) {
      if (item.kind != Kind::kConflict)
        continue;
      // The catalogue's side is read at the time of the report, so an entry removed since the plan
      // was made is left out.
      const FreqInfo* existing = catalogue.FindFreqInfo(item.mhz);
      if (existing == nullptr)
        continue;
      // The three texts are filled in by one call, so a "%2" inside a comment stays as it is.
      add(QStringLiteral("%1 МГц: в каталоге %2, в файле %3")
              .arg(exchange_frequency::MHzText(item.entry.hz, separator),
                   Describe(existing->Known, existing->Ignore, existing->Comment),
                   Describe(item.entry.known, item.entry.ignore, item.entry.comment)));
    }
  });
  part(QStringLiteral("Вне пределов приема (будут импортированы):"), outside_,
       [&](const auto& add) {
         for (const Item& item : items_) {
           if (item.outside)
             add(QStringLiteral("%1 МГц %2 (строка %3)")
                     .arg(exchange_frequency::MHzText(item.entry.hz, separator),
                          Describe(item.entry.known, item.entry.ignore, item.entry.comment))
                     .arg(item.entry.line));
         }
       });
  part(QStringLiteral("Не прочитаны:"), problems_.size(), [&](const auto& add) {
    for (const LineProblem& problem : problems_)
      add(QStringLiteral("строка %1: %2").arg(problem.line).arg(problem.reason));
  });
  return lines;
}
