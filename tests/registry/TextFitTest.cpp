// Every caption of every window is whole: on a 1366×768 screen with the fonts the package installs, no
// label, button, check box, radio button, group title, tab or grid column header is given less room than
// its text needs. The windows are those of the main window's module table and the main window itself,
// opened over the demo data with every tab shown in turn.
#include "MainWindowFixture.h"
#include "app/TfrmAcessoNegado.h"
#include "app/TfrmDigiteNum.h"
#include "catalogue/ClassificationPickList.h"
#include "catalogue/TFrmAlteracaoGrife.h"
#include "catalogue/TfrmL_Grupo1.h"
#include "registry/Modules.h"
#include "stock/exchange/ExchangePickLists.h"
#include "support/Widgets.h"
#include "ui/ModalRunner.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <set>

using namespace Qt::StringLiterals;
using namespace ardeno;
using ardeno::test::TestDatabase;
using registry::Module;

namespace {

// A caption and the room it needs against the room it has, in pixels.
struct Cut
{
    QString window;
    QString kind;
    QString text;
    int needed = 0;
    int given = 0;

    std::string describe() const
    {
        return u"%1: %2 \"%3\" needs %4 px, has %5"_s.arg(window, kind, text)
            .arg(needed)
            .arg(given)
            .toStdString();
    }
    bool operator<(const Cut& other) const
    {
        return std::tie(window, kind, text) < std::tie(other.window, other.kind, other.text);
    }
};

// The caption as drawn: "&&" is an ampersand, a single "&" marks the accelerator and is not drawn.
QString drawn(const QString& caption)
{
    QString text = caption;
    text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    return text;
}

int textWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The width of the widget that its ancestors leave visible. Content scrolled out of a scroll area's
// view is not cut (the clerk scrolls to it), so the clipping stops there; only widths matter.
int visibleWidth(const QWidget* widget)
{
    int left = 0;
    int right = widget->width();
    for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget()) != nullptr)
            break;
        const int x = widget->mapFrom(ancestor, QPoint(0, 0)).x();
        left = std::max(left, x);
        right = std::min(right, x + ancestor->width());
        if (ancestor->isWindow())
            break;
    }
    return std::max(right - left, 0);
}

class CaptionCheck
{
public:
    explicit CaptionCheck(QString window)
        : m_window(std::move(window))
    {}

    // Every visible caption of the window as it is shown now.
    void check(QWidget& window)
    {
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->window() != &window)
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                checkLabel(*label);
            else if (auto* box = qobject_cast<QGroupBox*>(widget))
                checkGroupBox(*box);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                checkButton(*button);
            else if (auto* tabs = qobject_cast<QTabBar*>(widget))
                checkTabs(*tabs);
            else if (auto* header = qobject_cast<QHeaderView*>(widget))
                checkHeader(*header);
        }
    }

    // The window with each page of each of its tab widgets shown in turn.
    // With ARDENO_SCREENSHOTS=<folder>, each page is also saved there as a picture (not a check: to look
    // at what the check passed).
    void checkEveryPage(QWidget& window)
    {
        check(window);
        save(window, QString());
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i) || i == current)
                    continue;
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                check(window);
                save(window, drawn(tabs->tabText(i)));
            }
            tabs->setCurrentIndex(current);
        }
    }

    const std::set<Cut>& cuts() const { return m_cuts; }

private:
    void save(QWidget& window, const QString& page) const
    {
        const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // Plain ASCII file names: accents dropped, anything else a dash ("transferencia-entre-lojas").
        QString name = (page.isEmpty() ? m_window : m_window + u" - "_s + page).toLower();
        name = name.normalized(QString::NormalizationForm_D);
        name.remove(QRegularExpression(u"[^\\x00-\\x7f]"_s));
        name.replace(QRegularExpression(u"[^a-z0-9]+"_s), u"-"_s);
        while (name.endsWith(u'-'))
            name.chop(1);
        window.grab().save(u"%1/fit-%2.png"_s.arg(folder, name));
    }

    void report(const QString& kind, const QString& text, int needed, int given)
    {
        if (needed > given)
            m_cuts.insert(Cut{m_window, kind, text, needed, given});
    }

    void checkLabel(const QLabel& label)
    {
        if (label.text().isEmpty() || label.wordWrap() || !label.pixmap().isNull())
            return;
        int needed = 0;
        QString text;
        if (label.textFormat() == Qt::RichText ||
            (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()))) {
            QTextDocument document;
            document.setDefaultFont(label.font());
            document.setHtml(label.text());
            document.setDocumentMargin(0);
            needed = static_cast<int>(document.idealWidth());
            text = document.toPlainText();
        } else {
            text = drawn(label.text());
            needed = textWidth(label.fontMetrics(), text);
        }
        int indent = label.indent();
        if (indent < 0)
            indent = label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(u'x') / 2 : 0;
        needed += 2 * label.margin() + indent + 2 * label.frameWidth();
        report(u"rótulo"_s, text, needed, visibleWidth(&label));
    }

    void checkButton(const QAbstractButton& button)
    {
        const QString text = drawn(button.text());
        if (text.isEmpty())
            return;
        const QStyle* style = button.style();
        int needed = textWidth(button.fontMetrics(), text);
        if (!button.icon().isNull())
            needed += button.iconSize().width() + 4;
        QString kind = u"botão"_s;
        if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
            kind = u"caixa de marcação"_s;
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
        } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
            kind = u"botão de opção"_s;
            needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &button);
        } else {
            // The text is drawn inside the frame; a pixel or two of the frame's padding may go.
            needed += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        }
        report(kind, text, needed, visibleWidth(&button));
    }

    void checkGroupBox(const QGroupBox& box)
    {
        const QString text = drawn(box.title());
        if (text.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box.isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        option.textAlignment = box.alignment();
        const QRect title =
            box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
        report(u"título de grupo"_s, text, title.right() + 1, visibleWidth(&box));
    }

    void checkTabs(const QTabBar& bar)
    {
        const int room = visibleWidth(&bar);
        const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
        for (int i = 0; i < bar.count(); ++i) {
            if (!bar.isTabVisible(i))
                continue;
            const QString text = drawn(bar.tabText(i));
            const QRect rect = bar.tabRect(i);
            report(u"aba"_s, text, textWidth(bar.fontMetrics(), text) + space / 2, rect.width());
            report(u"aba"_s, text, rect.right() + 1, room);
        }
    }

    void checkHeader(const QHeaderView& header)
    {
        if (header.orientation() != Qt::Horizontal || header.model() == nullptr)
            return;
        const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        for (int logical = 0; logical < header.count(); ++logical) {
            if (header.isSectionHidden(logical) || header.sectionSize(logical) == 0)
                continue;
            const QString text = header.model()->headerData(logical, Qt::Horizontal).toString();
            if (text.isEmpty())
                continue;
            int needed = textWidth(header.fontMetrics(), text) + 2 * margin;
            if (header.isSortIndicatorShown() && header.sortIndicatorSection() == logical)
                needed += header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) + margin;
            report(u"coluna"_s, text, needed, header.sectionSize(logical));
        }
    }

    QString m_window;
    std::set<Cut> m_cuts;
};

// Every modal window opened while installed is shown, checked page by page, and closed.
class CheckEveryModal : public ui::ModalAnswers
{
public:
    explicit CheckEveryModal(std::set<Cut>& cuts, QStringList& opened)
        : m_cuts(cuts)
        , m_opened(opened)
    {}

    // The module whose windows open next: its first window is named after it, the others after their
    // class as well.
    void setModule(const QString& module)
    {
        m_module = module;
        m_windows = 0;
    }

    // Buttons pressed in a module's window once it is checked: searches that fill its lists, and the
    // pick lists it opens (checked in turn). "box=text" types the text into the line edit of that name.
    void pressInModule(const QString& module, const QStringList& buttons)
    {
        m_presses.insert(module, buttons);
    }

    int answer(QDialog& dialog) override
    {
        const bool moduleWindow = m_windows == 0;
        QString name = m_module;
        if (m_windows++ > 0)
            name += u" › "_s + QString::fromLatin1(dialog.metaObject()->className()).section(u':', -1);
        m_opened.append(name);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << name.toStdString();
        QCoreApplication::processEvents();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (dialog.width() > screen.width() || dialog.height() > screen.height())
            m_cuts.insert(Cut{name, u"janela"_s, u"%1×%2"_s.arg(dialog.width()).arg(dialog.height()),
                              dialog.width(), screen.width()});
        CaptionCheck check(name);
        check.checkEveryPage(dialog);
        if (moduleWindow) {
            for (const QString& button : m_presses.value(m_module)) {
                if (button.contains(u'=')) { // a search box and what is typed into it
                    auto* box = dialog.findChild<QLineEdit*>(button.section(u'=', 0, 0));
                    EXPECT_NE(box, nullptr) << m_module.toStdString() << ": " << button.toStdString();
                    if (box != nullptr)
                        box->setText(button.section(u'=', 1));
                    continue;
                }
                auto* pressed = dialog.findChild<QAbstractButton*>(button);
                EXPECT_NE(pressed, nullptr) << m_module.toStdString() << ": " << button.toStdString();
                if (pressed == nullptr)
                    continue;
                pressed->click();
                QCoreApplication::processEvents();
                check.checkEveryPage(dialog);
            }
        }
        m_cuts.insert(check.cuts().begin(), check.cuts().end());
        dialog.hide();
        return QDialog::Rejected;
    }

private:
    std::set<Cut>& m_cuts;
    QStringList& m_opened;
    QString m_module;
    int m_windows = 0;
    QHash<QString, QStringList> m_presses;
};

// Every message is answered with its safest button: windows that ask on opening open anyway.
class QuietMessages : public ui::Messages
{
public:
    QMessageBox::StandardButton show(const ui::Message& message) override
    {
        for (const auto button : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
            if (message.buttons.testFlag(button))
                return button;
        return QMessageBox::NoButton;
    }
};

// The main window over the demo store, its data module started after the demo data is in.
class TextFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::loadDemo();
        TestDatabase::load(u"fiscal_codes.sql"_s);
        m_quiet = ui::Messages::install(std::make_unique<QuietMessages>());
        ASSERT_TRUE(m_dm.startOnTestDatabases());
        m_frm = std::make_unique<registry::TfrmProduto>(m_dm.MyConnection1);
        ASSERT_TRUE(m_frm->FormCreate({u"Ardeno"_s, u"ARDENO"_s, u"GERENTE"_s}));
        // The closings as a store keeps them: in the closings database's "estoque".
        m_dm.settings.TABELAESTOQUE = u"estoque"_s;
        m_dm.settings.TABELA = u"estoque"_s;
    }

    void TearDown() override
    {
        m_frm.reset();
        ui::Messages::install(std::move(m_quiet));
    }

    std::unique_ptr<ui::Messages> m_quiet;
    test::StartedDataModule m_dm;
    std::unique_ptr<registry::TfrmProduto> m_frm;
};

TEST_F(TextFitTest, EveryCaptionOfEveryWindowIsWhole)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768)) << "the test's screen is set up by its CMake entry";

    std::set<Cut> cuts;
    QStringList opened;
    m_frm->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frm.get()));
    // Every product listed ("Tipo Produto Não Fiscal e Ambos"), standing on the first.
    QTest::mouseClick(test::child<QPushButton>(*m_frm, u"Panel4"_s), Qt::LeftButton);
    db::Query& products = m_frm->datasets().QRY1;
    ASSERT_TRUE(products.isActive());
    ASSERT_GT(products.recordCount(), 10);
    products.first();
    {
        CaptionCheck check(u"Cadastro de Produtos (janela principal)"_s);
        check.checkEveryPage(*m_frm);
        cuts = check.cuts();
    }

    auto answers = std::make_unique<CheckEveryModal>(cuts, opened);
    CheckEveryModal& modals = *answers;
    modals.pressInModule(u"Dados Fiscais"_s,
                         {u"edtLocalizar=A"_s, u"btnPorDescricao"_s, u"btnAliquota"_s, u"btnNcm"_s,
                          u"btnCest"_s, u"btnCfop"_s, u"btnCsosn"_s, u"btnOrigem"_s, u"btnCst"_s,
                          u"btnCofins"_s, u"btnPis"_s, u"btnIpi"_s});
    modals.pressInModule(u"Montagem de Produtos"_s, {u"btnLocalizarAcabado"_s, u"btnMateriaPrima"_s});
    modals.pressInModule(u"Associação de Produto e Fornecedor"_s, {u"btnFornecedor"_s});
    modals.pressInModule(u"Fabricação"_s, {u"edtConsulta=300"_s, u"btnPorCodigo"_s}); // a product found
    // Every option of the product reports: its option window, or its report's preview.
    QStringList reportOptions;
    for (int option = 0; option < 14; ++option)
        reportOptions << u"rbOpcao%1"_s.arg(option);
    modals.pressInModule(u"Relatorio de Produtos Por Estoque e Preço"_s, reportOptions);
    auto previous = ui::ModalAnswers::install(std::move(answers));
    // Opens a module from the first product; its windows are checked as they open.
    const auto openChecked = [&](Module module, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        modals.setModule(name);
        products.first();
        try {
            registry::openModule(module, m_frm->mainProduct(), m_frm.get());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    };
    for (int m = static_cast<int>(Module::ExclusaoProduto); m <= static_cast<int>(Module::PosicaoEstoque);
         ++m) {
        const auto module = static_cast<Module>(m);
        if (module == Module::ExclusaoProduto)
            continue; // a question and a password, no window of its own
        openChecked(module, registry::moduleEntry(module).name.toString());
    }
    // The windows some modules open only under a store's settings: the release windows of the deletion
    // and of the quantity change.
    m_dm.settings.EXCLUSAOLIBERADAPRODUTO = u"N"_s;
    m_dm.settings.CONTROLAALTERACAOESTOQUE = u"S"_s;
    for (const auto& [module, name] :
         {std::pair{Module::ExclusaoProduto, u"Liberação da Exclusão"_s},
          std::pair{Module::AlteracaoQuantidade, u"Liberação da Alteração de Estoque"_s}})
        openChecked(module, name);
    ui::ModalAnswers::install(std::move(previous));

    EXPECT_GE(opened.size(), 20) << opened.join(u", "_s).toStdString();
    for (const Cut& cut : cuts)
        ADD_FAILURE() << cut.describe();
}

// The windows other windows open from within (a pick list behind a grid cell, a number box, a refusal):
// whole captions too, and a picture of each.
TEST_F(TextFitTest, WindowsOpenedFromWithinOthers)
{
    app::TDM& dm = app::dm();
    db::Query products(&dm.MyConnection1);
    products.setSql(u"select * from produto order by codigoproduto"_s);
    products.open();
    db::Query groups(&dm.MyConnection1);
    groups.setSql(u"select * from grupo order by Descricao"_s);
    groups.open();
    app::TfrmDigiteNum quantity;
    quantity.setWindowTitle(u"Código de Barras"_s);
    quantity.setLabel(u"Quant.:"_s);
    quantity.setMaxDigits(4);
    stock::TFrmL_DevolucaoEntrada incoming(products);
    stock::TFrmL_DevolucaoSaida outgoing(products);
    catalogue::TfrmL_Grupo1 groupList(groups);
    catalogue::TFrmAlteracaoGrife brands(dm.MyConnection1);
    app::TfrmAcessoNegado refused;
    // The product form's lists of groups, subgroups and brands (a double-click on their boxes).
    db::Query subgroups(&dm.MyConnection1);
    subgroups.setSql(u"select * from subgrupo order by DescricaoSubGrupo"_s);
    subgroups.open();
    db::Query brandList(&dm.MyConnection1);
    brandList.setSql(u"select * from grife order by DescricaoGrife"_s);
    brandList.open();
    products.first();
    catalogue::TFrmL_ProdutoGrupo productGroup(groups, products);
    catalogue::TFrmL_ProdutoSubGrupo productSubgroup(subgroups, products);
    catalogue::TFrmL_ProdutoGrife productBrand(brandList, products);
    const std::pair<QDialog*, QString> windows[] = {
        {&productGroup, u"Cadastro de Produtos › Localizar Grupo"_s},
        {&productSubgroup, u"Cadastro de Produtos › Localizar SubGrupo"_s},
        {&productBrand, u"Cadastro de Produtos › Localizar Grife"_s},
        {&incoming, u"Troca de Produtos › Localizar Produto (entrada)"_s},
        {&outgoing, u"Troca de Produtos › Localizar Produto (saída)"_s},
        {&groupList, u"Cadastro de Grupo › Localizar Grupo"_s},
        {&brands, u"Alteração de Grifes"_s},
        {&quantity, u"Etiquetas › Quantidade"_s},
        {&refused, u"Acesso Negado"_s},
    };
    std::set<Cut> cuts;
    for (const auto& [window, name] : windows) {
        SCOPED_TRACE(name.toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        CaptionCheck check(name);
        check.checkEveryPage(*window);
        cuts.insert(check.cuts().begin(), check.cuts().end());
        window->hide();
    }
    for (const Cut& cut : cuts)
        ADD_FAILURE() << cut.describe();
}

// The check itself: it finds each kind of cut caption on a small window, and nothing where the room is
// enough or where the text is only scrolled out of view.
TEST(CaptionCheckTest, FindsEachKindOfCutCaptionAndNothingElse)
{
    QDialog window;
    window.resize(600, 400);
    const auto place = [&window](QWidget* widget, int x, int y, int width) {
        widget->setParent(&window);
        widget->setGeometry(x, y, width, 24);
    };
    place(new QLabel(u"Descrição do Produto"_s), 0, 0, 40);
    place(new QLabel(u"Preço"_s), 0, 30, 200);
    place(new QPushButton(u"&Confirma Entrada"_s), 0, 60, 50);
    place(new QPushButton(u"&Ok"_s), 100, 60, 80);
    place(new QCheckBox(u"Imprimir Vale"_s), 0, 90, 60);
    place(new QRadioButton(u"Sim"_s), 100, 90, 80);
    place(new QLabel(u"Fora da janela"_s), 560, 120, 200); // its parent cuts it
    auto* box = new QGroupBox(u"Digite os Dados para a Consulta:"_s);
    place(box, 0, 150, 90);
    box->setFixedHeight(60);
    auto* model = new QStandardItemModel(1, 2, &window);
    model->setHorizontalHeaderLabels({u"Nome do Funcionario"_s, u"Qt"_s});
    auto* grid = new QTableView;
    grid->setModel(model);
    place(grid, 0, 220, 500);
    grid->setFixedHeight(80);
    grid->horizontalHeader()->resizeSection(0, 60);
    grid->horizontalHeader()->resizeSection(1, 60);
    auto* tabs = new QTabWidget;
    for (const QString& tab : {u"Saída de Produto"_s, u"Entrada de Produto"_s, u"Listagem"_s})
        tabs->addTab(new QWidget, tab);
    tabs->tabBar()->setUsesScrollButtons(true);
    place(tabs, 0, 310, 150);
    tabs->setFixedHeight(80);
    auto* scroll = new QScrollArea;
    auto* content = new QWidget;
    content->resize(300, 600);
    (new QLabel(u"Abaixo da vista"_s, content))->setGeometry(0, 500, 200, 24);
    scroll->setWidget(content);
    place(scroll, 320, 0, 260);
    scroll->setFixedHeight(100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    CaptionCheck check(u"janela"_s);
    check.check(window);
    QStringList found;
    for (const Cut& cut : check.cuts())
        found.append(cut.kind + u": "_s + cut.text);
    found.sort();
    QStringList expected{u"aba: Listagem"_s,
                         u"botão: Confirma Entrada"_s,
                         u"caixa de marcação: Imprimir Vale"_s,
                         u"coluna: Nome do Funcionario"_s,
                         u"rótulo: Descrição do Produto"_s,
                         u"rótulo: Fora da janela"_s,
                         u"título de grupo: Digite os Dados para a Consulta:"_s};
    // The second tab is cut too unless the bar shows it whole beside the scroll buttons.
    if (found.contains(u"aba: Entrada de Produto"_s))
        expected.append(u"aba: Entrada de Produto"_s);
    expected.sort();
    EXPECT_EQ(found, expected);
}

} // namespace
