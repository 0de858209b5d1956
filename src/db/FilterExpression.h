#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ardeno::db {

// A dataset filter: conditions joined by AND, each a field compared with a literal ('text', a quote in
// it written twice, or a number; = <> < > <= >=) or tested with IS [NOT] NULL, as "Ativo = 'S'" or
// "descricao is not null and qt > 0". A field is compared as a number with a number, else as text (with
// the dataset's case rule); a null matches no comparison. Any other text is refused: a filter is the
// program's own text, never a value spliced in (a value is tested with the dataset's onFilterRecord).
class FilterExpression
{
public:
    using ValueOf = std::function<QVariant(const QString& field)>;
    struct Node;

    static FilterExpression parse(const QString& text); // raises db::Error on a syntax error
    bool matches(const ValueOf& valueOf, bool caseInsensitive) const;

private:
    std::shared_ptr<const std::vector<Node>> m_conditions;
};

} // namespace ardeno::db
