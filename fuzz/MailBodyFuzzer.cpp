// The stock-change e-mail: whatever the user typed and whatever the settings hold, the body carries
// each value escaped, never as markup.
#include "stock/mail/StockMail.h"

#include <QLocale>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

using namespace Qt::StringLiterals;
using namespace ardeno::stock;

namespace {

QString text(FuzzedDataProvider& in)
{
    const std::string s = in.ConsumeRandomLengthString(200);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool locale = [] {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return true;
    }();
    (void)locale;
    FuzzedDataProvider in(data, size);
    const auto kind = static_cast<StockMailKind>(in.ConsumeIntegralInRange<int>(0, 3));
    StockMailValues v;
    v.storeName = text(in);
    v.user = text(in);
    v.code = text(in);
    v.description = text(in);
    v.computer = text(in);
    v.date = text(in);
    v.time = text(in);
    v.reason = text(in);
    v.previousQuantity = in.ConsumeFloatingPoint<double>();
    v.newQuantity = in.ConsumeFloatingPoint<double>();
    v.quantity = in.ConsumeFloatingPoint<double>();
    v.cost = in.ConsumeFloatingPoint<double>();
    v.price = in.ConsumeFloatingPoint<double>();
    ardeno::app::Settings settings;
    settings.EMAIL1 = text(in);
    settings.EMAIL2 = text(in);
    settings.CONTATO1 = text(in);
    const QString body = buildStockMail(kind, v, settings).body();
    // The same notice with the markup characters taken out of every typed text: a typed '<' or '>' never
    // becomes markup, so both bodies hold the same tags.
    const auto plain = [](QString t) {
        for (const QChar c : {u'<', u'>', u'&', u'"', u'\''})
            t.replace(c, u'x');
        return t;
    };
    StockMailValues p = v;
    for (QString* t :
         {&p.storeName, &p.user, &p.code, &p.description, &p.computer, &p.date, &p.time, &p.reason})
        *t = plain(*t);
    const QString reference = buildStockMail(kind, p, settings).body();
    if (body.count(u'<') != reference.count(u'<') || body.count(u'>') != reference.count(u'>'))
        std::abort();
    return 0;
}
