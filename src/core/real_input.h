#pragma once

#include <QChar>
#include <QString>

// The check behind the number dialog: a typed text becomes a real number
// within optional bounds, or a warning to show before asking again.
class RealInput {
 public:
  struct Result {
    bool accepted = false;
    double value = 0;
    QString warning;  // the text of the warning when not accepted
    QString retyped;  // the text with its decimal marks replaced, to ask again with
  };

  // `low` = `high` = 0 means no bounds.
  static Result Evaluate(const QString& text, double low, double high, bool inclusive,
                         QChar separator);
};
