-- Ardeno: fiscal code lists and units for the store database.
--
-- Complete lists: origin of goods, CST ICMS (every origin with every
-- taxation code), CSOSN, CST PIS, CST COFINS and CST IPI.
-- Samples only: NCM, CEST and CFOP (common retail and optical goods).
-- Also the ICMS rate codes (tabela) and the units of sale (unidades).
--
-- Load after store.sql. Each table is emptied first, so the file can be
-- loaded again.

SET NAMES utf8mb4;

-- ----------------------------------------------------------------------
-- Origin of goods
-- ----------------------------------------------------------------------
TRUNCATE TABLE `origemmercadoria`;
INSERT INTO `origemmercadoria` (`Codigo`, `Descricao`) VALUES
(0, 'Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8'),
(1, 'Estrangeira - Importação direta, exceto a indicada no código 6'),
(2, 'Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7'),
(3, 'Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou igual a 70%'),
(4, 'Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos de que tratam o Decreto-Lei nº 288/67, e as Leis nºs 8.248/91, 8.387/91, 10.176/01 e 11.484/07'),
(5, 'Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%'),
(6, 'Estrangeira - Importação direta, sem similar nacional, constante em lista de Resolução CAMEX e gás natural'),
(7, 'Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista de Resolução CAMEX e gás natural'),
(8, 'Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%');

-- ----------------------------------------------------------------------
-- CST ICMS: origin digit followed by the two-digit taxation code
-- ----------------------------------------------------------------------
TRUNCATE TABLE `cst`;
INSERT INTO `cst` (`Codigo_CST`, `OrigemMercadoria`, `DescrOrigemMercadoria`, `TributacaoICMS`, `DescricaoTribICMS`)
SELECT CONCAT(o.`Codigo`, t.`cod`), o.`Codigo`, o.`Descricao`, t.`num`, t.`descr`
FROM `origemmercadoria` o
CROSS JOIN (
            SELECT '00' AS `cod`,  0 AS `num`, 'Tributada integralmente' AS `descr`
  UNION ALL SELECT '10', 10, 'Tributada e com cobrança do ICMS por substituição tributária'
  UNION ALL SELECT '20', 20, 'Com redução de base de cálculo'
  UNION ALL SELECT '30', 30, 'Isenta ou não tributada e com cobrança do ICMS por substituição tributária'
  UNION ALL SELECT '40', 40, 'Isenta'
  UNION ALL SELECT '41', 41, 'Não tributada'
  UNION ALL SELECT '50', 50, 'Suspensão'
  UNION ALL SELECT '51', 51, 'Diferimento'
  UNION ALL SELECT '60', 60, 'ICMS cobrado anteriormente por substituição tributária'
  UNION ALL SELECT '70', 70, 'Com redução de base de cálculo e cobrança do ICMS por substituição tributária'
  UNION ALL SELECT '90', 90, 'Outras'
) t
ORDER BY o.`Codigo`, t.`num`;

-- ----------------------------------------------------------------------
-- CSOSN (simplified tax regime)
-- ----------------------------------------------------------------------
TRUNCATE TABLE `cson`;
INSERT INTO `cson` (`cson`, `descricao`) VALUES
(101, 'Tributada pelo Simples Nacional com permissão de crédito'),
(102, 'Tributada pelo Simples Nacional sem permissão de crédito'),
(103, 'Isenção do ICMS no Simples Nacional para faixa de receita bruta'),
(201, 'Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por substituição tributária'),
(202, 'Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por substituição tributária'),
(203, 'Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS por substituição tributária'),
(300, 'Imune'),
(400, 'Não tributada pelo Simples Nacional'),
(500, 'ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação'),
(900, 'Outros');

-- ----------------------------------------------------------------------
-- CST PIS
-- ----------------------------------------------------------------------
TRUNCATE TABLE `cst_pis`;
INSERT INTO `cst_pis` (`CODIGO_CST_PIS`, `Descricao`) VALUES
('01', 'Operação Tributável com Alíquota Básica'),
('02', 'Operação Tributável com Alíquota Diferenciada'),
('03', 'Operação Tributável com Alíquota por Unidade de Medida de Produto'),
('04', 'Operação Tributável Monofásica - Revenda a Alíquota Zero'),
('05', 'Operação Tributável por Substituição Tributária'),
('06', 'Operação Tributável a Alíquota Zero'),
('07', 'Operação Isenta da Contribuição'),
('08', 'Operação sem Incidência da Contribuição'),
('09', 'Operação com Suspensão da Contribuição'),
('49', 'Outras Operações de Saída'),
('50', 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno'),
('51', 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno'),
('52', 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação'),
('53', 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno'),
('54', 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação'),
('55', 'Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação'),
('56', 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação'),
('60', 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno'),
('61', 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno'),
('62', 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação'),
('63', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno'),
('64', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação'),
('65', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação'),
('66', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação'),
('67', 'Crédito Presumido - Outras Operações'),
('70', 'Operação de Aquisição sem Direito a Crédito'),
('71', 'Operação de Aquisição com Isenção'),
('72', 'Operação de Aquisição com Suspensão'),
('73', 'Operação de Aquisição a Alíquota Zero'),
('74', 'Operação de Aquisição sem Incidência da Contribuição'),
('75', 'Operação de Aquisição por Substituição Tributária'),
('98', 'Outras Operações de Entrada'),
('99', 'Outras Operações');

-- ----------------------------------------------------------------------
-- CST COFINS (same situations as PIS)
-- ----------------------------------------------------------------------
TRUNCATE TABLE `cst_cofins`;
INSERT INTO `cst_cofins` (`CODIGO_CST_COFINS`, `Descricao`)
SELECT `CODIGO_CST_PIS`, `Descricao` FROM `cst_pis` ORDER BY `id`;

-- ----------------------------------------------------------------------
-- CST IPI
-- ----------------------------------------------------------------------
TRUNCATE TABLE `cst_ipi`;
INSERT INTO `cst_ipi` (`CODIGO_CST`, `DESCRICAO`) VALUES
('00', 'Entrada com Recuperação de Crédito'),
('01', 'Entrada Tributada com Alíquota Zero'),
('02', 'Entrada Isenta'),
('03', 'Entrada Não-Tributada'),
('04', 'Entrada Imune'),
('05', 'Entrada com Suspensão'),
('49', 'Outras Entradas'),
('50', 'Saída Tributada'),
('51', 'Saída Tributada com Alíquota Zero'),
('52', 'Saída Isenta'),
('53', 'Saída Não-Tributada'),
('54', 'Saída Imune'),
('55', 'Saída com Suspensão'),
('99', 'Outras Saídas');

-- ----------------------------------------------------------------------
-- NCM (sample: optical goods, watches, hygiene, stationery, beverages)
-- ----------------------------------------------------------------------
TRUNCATE TABLE `ncm_2007`;
INSERT INTO `ncm_2007` (`CODIGO_NCM`, `DESCRICAO__NCM_2007`) VALUES
('09012100', 'Café torrado, não descafeinado'),
('19053100', 'Bolachas e biscoitos, adicionados de edulcorante'),
('22011000', 'Águas minerais e águas gaseificadas'),
('22021000', 'Águas, incluindo as águas minerais e as águas gaseificadas, adicionadas de açúcar ou de outros edulcorantes ou aromatizadas'),
('22030000', 'Cervejas de malte'),
('33030010', 'Perfumes (extratos)'),
('33030020', 'Águas-de-colônia'),
('33041000', 'Produtos de maquilagem para os lábios'),
('33042010', 'Sombra, delineador, lápis para sobrancelhas e rímel'),
('33043000', 'Preparações para manicuros e pedicuros'),
('33049100', 'Pós, incluídos os compactos'),
('33049910', 'Cremes de beleza, cremes nutritivos e loções tônicas'),
('33051000', 'Xampus'),
('33061000', 'Dentifrícios'),
('33062000', 'Fios utilizados para limpar os espaços interdentais (fios dentais)'),
('33072010', 'Desodorantes corporais e antiperspirantes, líquidos'),
('39241000', 'Serviços de mesa e outros utensílios de mesa ou de cozinha, de plástico'),
('39269090', 'Outras obras de plástico'),
('48181000', 'Papel higiênico'),
('48202000', 'Cadernos'),
('61091000', 'Camisetas ("T-shirts") e camisetas interiores, de malha, de algodão'),
('63071000', 'Rodilhas, esfregões, panos de prato ou de cozinha, flanelas e artefatos de limpeza semelhantes'),
('71171900', 'Outras bijuterias de metais comuns'),
('85171300', 'Telefones inteligentes (smartphones)'),
('90013000', 'Lentes de contato'),
('90014000', 'Lentes de vidro, para óculos'),
('90015000', 'Lentes de outras matérias, para óculos'),
('90031100', 'Armações para óculos e artigos semelhantes, de plástico'),
('90031910', 'Armações para óculos, de metais comuns, mesmo folheados ou chapeados de metais preciosos (plaquê)'),
('90031990', 'Armações para óculos, de outras matérias'),
('90041000', 'Óculos de sol'),
('90049010', 'Óculos para correção'),
('90049090', 'Outros óculos e artigos semelhantes'),
('90051000', 'Binóculos'),
('91021100', 'Relógios de pulso, funcionando eletricamente, só com mostrador mecânico'),
('91021200', 'Relógios de pulso, funcionando eletricamente, só com mostrador optoeletrônico'),
('96032100', 'Escovas de dentes, incluindo as escovas para dentaduras'),
('96081000', 'Canetas esferográficas'),
('96082000', 'Canetas e marcadores, com ponta de feltro ou com outras pontas porosas'),
('96091000', 'Lápis');

-- ----------------------------------------------------------------------
-- CEST (sample) with the NCM each code belongs to
-- ----------------------------------------------------------------------
TRUNCATE TABLE `cest`;
INSERT INTO `cest` (`Codigo_Cest`, `Descricao`, `Ncm`) VALUES
('0100100', 'Catalisadores em colmeia cerâmica ou metálica para conversão catalítica de gases de escape de veículos e outros catalisadores', '38151210'),
('0100200', 'Tubos e seus acessórios (por exemplo, juntas, cotovelos, flanges, uniões), de plásticos', '3917'),
('0100300', 'Protetores de caçamba', '39181000'),
('0100400', 'Reservatórios de óleo', '39233000'),
('0100500', 'Frisos, decalques, molduras e acabamentos', '39263000'),
('0300300', 'Água mineral, gasosa ou não, ou potável, naturais, em embalagem de vidro descartável', '22011000'),
('0300500', 'Água mineral, gasosa ou não, ou potável, naturais, em copo plástico descartável', '22011000'),
('0300700', 'Água aromatizada artificialmente, exceto os refrescos e refrigerantes', '22021000'),
('0301000', 'Refrigerante em vidro descartável', '22021000'),
('0301100', 'Demais refrigerantes, exceto os classificados no CEST 03.010.00, 03.010.01, 03.010.02, 03.010.03 e 03.011.01', '22021000'),
('0301300', 'Bebidas energéticas em lata', '22029900'),
('0301500', 'Bebidas hidroeletrolíticas', '22029900'),
('0302100', 'Cerveja em garrafa de vidro retornável', '22030000'),
('1100200', 'Sabões em pó, flocos, palhetas, grânulos ou outras formas semelhantes, para lavar roupas, inclusive adicionados de propriedades desinfetantes ou sanitizantes', '34012090'),
('1100300', 'Sabões líquidos para lavar roupas, inclusive adicionados de propriedades desinfetantes ou sanitizantes', '34012090'),
('1902700', 'Canetas esferográficas', '96081000'),
('1902800', 'Canetas e marcadores, com ponta de feltro ou com outras pontas porosas', '96082000'),
('1902900', 'Canetas tinteiro', '96083000'),
('1903000', 'Outras canetas; sortidos de canetas', '9608'),
('2000100', 'Henna (embalagens de conteúdo inferior ou igual a 200 g)', '12119090'),
('2000200', 'Vaselina', '27121000'),
('2000300', 'Amoníaco em solução aquosa (amônia)', '28142000'),
('2000400', 'Peróxido de hidrogênio, em embalagens de conteúdo inferior ou igual a 500 ml', '28470000'),
('2000500', 'Lubrificação íntima', '30067000'),
('2000700', 'Perfumes (extratos)', '33030010'),
('2000800', 'Águas-de-colônia', '33030020'),
('2000900', 'Produtos de maquilagem para os lábios', '33041000'),
('2001000', 'Sombra, delineador, lápis para sobrancelhas e rímel', '33042010'),
('2001100', 'Outros produtos de maquilagem para os olhos', '33042090'),
('2001200', 'Preparações para manicuros e pedicuros, incluindo removedores de esmalte à base de acetona', '33043000'),
('2001300', 'Pós, incluídos os compactos', '33049100'),
('2001400', 'Cremes de beleza, cremes nutritivos e loções tônicas', '33049910');

-- ----------------------------------------------------------------------
-- CFOP (sample). MESMA_UF holds the code; Entrada_Saida is "S" for
-- outgoing operations (codes 5, 6 and 7) and "E" for incoming ones.
-- ----------------------------------------------------------------------
TRUNCATE TABLE `cfop`;
INSERT INTO `cfop` (`MESMA_UF`, `DESCR_OPERACAO_SERVICO`) VALUES
('1102', 'Compra para comercialização'),
('1152', 'Transferência para comercialização'),
('1202', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros'),
('1403', 'Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária'),
('1411', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária'),
('1556', 'Compra de material para uso ou consumo'),
('1908', 'Entrada de bem por conta de contrato de comodato'),
('1910', 'Entrada de bonificação, doação ou brinde'),
('1915', 'Entrada de mercadoria ou bem recebido para conserto ou reparo'),
('1916', 'Retorno de mercadoria ou bem remetido para conserto ou reparo'),
('1949', 'Outra entrada de mercadoria ou prestação de serviço não especificada'),
('2102', 'Compra para comercialização'),
('2152', 'Transferência para comercialização'),
('2202', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros'),
('2403', 'Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária'),
('3102', 'Compra para comercialização'),
('5101', 'Venda de produção do estabelecimento'),
('5102', 'Venda de mercadoria adquirida ou recebida de terceiros'),
('5124', 'Industrialização efetuada para outra empresa'),
('5152', 'Transferência de mercadoria adquirida ou recebida de terceiros'),
('5202', 'Devolução de compra para comercialização'),
('5403', 'Venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária, na condição de contribuinte substituto'),
('5405', 'Venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária, na condição de contribuinte substituído'),
('5411', 'Devolução de compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária'),
('5551', 'Venda de bem do ativo imobilizado'),
('5556', 'Devolução de compra de material de uso ou consumo'),
('5901', 'Remessa para industrialização por encomenda'),
('5902', 'Retorno de mercadoria utilizada na industrialização por encomenda'),
('5908', 'Remessa de bem por conta de contrato de comodato'),
('5910', 'Remessa em bonificação, doação ou brinde'),
('5915', 'Remessa de mercadoria ou bem para conserto ou reparo'),
('5916', 'Retorno de mercadoria ou bem recebido para conserto ou reparo'),
('5927', 'Lançamento efetuado a título de baixa de estoque decorrente de perda, roubo ou deterioração'),
('5929', 'Lançamento efetuado em decorrência de emissão de documento fiscal relativo a operação ou prestação também registrada em equipamento Emissor de Cupom Fiscal - ECF'),
('5949', 'Outra saída de mercadoria ou prestação de serviço não especificado'),
('6101', 'Venda de produção do estabelecimento'),
('6102', 'Venda de mercadoria adquirida ou recebida de terceiros'),
('6108', 'Venda de mercadoria adquirida ou recebida de terceiros, destinada a não contribuinte'),
('6152', 'Transferência de mercadoria adquirida ou recebida de terceiros'),
('6202', 'Devolução de compra para comercialização'),
('6404', 'Venda de mercadoria sujeita ao regime de substituição tributária, cujo imposto já tenha sido retido anteriormente'),
('7102', 'Venda de mercadoria adquirida ou recebida de terceiros');
UPDATE `cfop` SET `Entrada_Saida` = IF(LEFT(`MESMA_UF`, 1) IN ('5', '6', '7'), 'S', 'E');

-- ----------------------------------------------------------------------
-- ICMS rate codes
-- ----------------------------------------------------------------------
TRUNCATE TABLE `tabela`;
INSERT INTO `tabela` (`codalq`, `desalq`, `descricao`) VALUES
('01', '17,00', 'ICMS 17%'),
('02', '18,00', 'ICMS 18%'),
('03', '12,00', 'ICMS 12%'),
('04', '7,00', 'ICMS 7%'),
('05', '25,00', 'ICMS 25%'),
('FF', '0,00', 'SUBSTITUIÇÃO TRIB.'),
('II', '0,00', 'ISENTO'),
('NN', '0,00', 'NÃO TRIBUTADO');

-- ----------------------------------------------------------------------
-- Units of sale
-- ----------------------------------------------------------------------
TRUNCATE TABLE `unidades`;
INSERT INTO `unidades` (`UnidAbrev`, `descricao`) VALUES
('UN', 'UNIDADE'),
('KG', 'QUILOGRAMA'),
('PC', 'PEÇA'),
('CX', 'CAIXA'),
('MT', 'METRO'),
('LT', 'LITRO'),
('PAR', 'PAR'),
('DZ', 'DÚZIA');
