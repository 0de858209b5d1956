-- Ardeno: demo data for the store database.
--
-- A fictitious optical and general retail store: settings, users, catalogue,
-- 300 products and a year of entries, sales, transfers and technical sheets.
-- Dates are relative to the day of loading. Every value is computed from
-- fixed lists, so two loads on the same day give the same rows.
--
-- Load after store.sql and fiscal_codes.sql (products use its NCM, CEST and
-- CFOP codes). The tables filled here are emptied first, so the file can be
-- loaded again.

SET NAMES utf8mb4;

-- The demo product list comes from demo_products.sql, sent first in the same session.

-- ----------------------------------------------------------------------
-- Store settings, branch and users
-- ----------------------------------------------------------------------
TRUNCATE TABLE `configuracao`;
INSERT INTO `configuracao`
  (`Nome`, `Endereco`, `Bairro`, `Cidade`, `Estado`, `Cep`, `Tel1`, `Tel2`, `Fax`, `Email`, `Setor`, `Cpf`, `Cnpj`, `Insc`)
VALUES
  ('ÓTICA DEMONSTRAÇÃO', 'RUA DAS ACÁCIAS, 1234', 'CENTRO', 'CURITIBA', 'PR', '80010100',
   '(41) 3333-0101', '(41) 99999-0101', '(41) 3333-0102', 'contato@otica-demonstracao.exemplo',
   'ÓTICA E VARIEDADES', '', '12345678000199', '9012345678');

TRUNCATE TABLE `filial`;
-- The demo store is the chain's first store (database rivozivevi, "BOREL" in the transfer
-- cancellation): its branch code is the supplier code the chain gives it, 64, which its transfer
-- entries carry and which the cancellation looks for.
INSERT INTO `filial` (`Codigofilial`, `Nomefilial`) VALUES (64, 'LOJA CENTRO');

TRUNCATE TABLE `setup_i`;
INSERT INTO `setup_i`
  (`USUARIO`, `SENHA`, `CODFUN`, `setor`, `alteraestoque`, `visualizarprecocusto`,
   `CLI`, `FOR_`, `FUN`, `DEP`, `FIL`, `REC`, `SUB`, `GRU`, `GRI`, `ORC`, `ENT`, `PRO`,
   `TRF`, `CMO`, `BAI`, `CMOC`, `TCO`, `CAI`, `CPG`, `CHQ`, `TSF`, `TFS`, `RFS`, `UTI`)
VALUES
  ('GERENTE', 'demo123', '001', 'GERENCIAL', 'S', 'S',
   'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS',
   'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS',
   'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS', 'SSSSSSSS'),
  ('BALCAO', 'demo456', '002', 'VENDAS', 'N', 'N',
   'SSNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'SNNNNNNN', 'NNNNNNNN', 'NNNNNNNN',
   'NNNNNNNN', 'SSNNNNNN', 'NNNNNNNN', 'SNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN',
   'NNNNNNNN', 'SNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN', 'NNNNNNNN');

-- ----------------------------------------------------------------------
-- Catalogue
-- ----------------------------------------------------------------------
TRUNCATE TABLE `grupo`;
INSERT INTO `grupo` (`CodigoGrupo`, `Descricao`, `relatorios`, `dataprocessamento`) VALUES
(1, 'ARMAÇÕES', 'S', NOW()),
(2, 'ÓCULOS DE SOL', 'S', NOW()),
(3, 'LENTES OFTÁLMICAS', 'S', NOW()),
(4, 'LENTES DE CONTATO', 'S', NOW()),
(5, 'ACESSÓRIOS ÓPTICOS', 'S', NOW()),
(6, 'RELÓGIOS', 'S', NOW()),
(7, 'PERFUMARIA E HIGIENE', 'S', NOW()),
(8, 'PAPELARIA', 'S', NOW());

TRUNCATE TABLE `subgrupo`;
INSERT INTO `subgrupo` (`Controle`, `CodigoSubGrupo`, `DescricaoSubGrupo`, `dataprocessamento`) VALUES
( 1,  1, 'ARMAÇÕES DE METAL', NOW()),
( 2,  2, 'ARMAÇÕES DE ACETATO', NOW()),
( 3,  3, 'ARMAÇÕES INFANTIS', NOW()),
( 4,  4, 'SOLAR MASCULINO', NOW()),
( 5,  5, 'SOLAR FEMININO', NOW()),
( 6,  6, 'LENTES VISÃO SIMPLES', NOW()),
( 7,  7, 'LENTES MULTIFOCAIS', NOW()),
( 8,  8, 'LENTES DESCARTÁVEIS', NOW()),
( 9,  9, 'CUIDADOS COM LENTES', NOW()),
(10, 10, 'ESTOJOS E ACESSÓRIOS', NOW()),
(11, 11, 'LIMPEZA', NOW()),
(12, 12, 'RELÓGIOS DIGITAIS', NOW()),
(13, 13, 'RELÓGIOS ANALÓGICOS', NOW()),
(14, 14, 'HIGIENE PESSOAL', NOW()),
(15, 15, 'PERFUMES E COSMÉTICOS', NOW()),
(16, 16, 'MATERIAL ESCOLAR', NOW()),
(17, 17, 'ÓCULOS MONTADOS', NOW());

TRUNCATE TABLE `grife`;
INSERT INTO `grife` (`CodigoGrife`, `DescricaoGrife`, `dataprocessamento`)
SELECT `m`, `nome`, NOW() FROM `demo_marca` ORDER BY `m`;

-- Suppliers; codes 64, 71, 124 and 181 are the chain's stores, which the
-- transfer windows list as suppliers.
TRUNCATE TABLE `fornecedor`;
INSERT INTO `fornecedor` (`CodigoFornecedor`, `Nome`, `cgc`, `ativo`, `Controle`) VALUES
(  1, 'DISTRIBUIDORA ÓPTICA HORIZONTE LTDA', '11.222.333/0001-01', 'S', 1),
(  2, 'LABORATÓRIO ÓPTICO MERIDIANO LTDA', '22.333.444/0001-02', 'S', 2),
(  3, 'ATACADO CENTRO-SUL COMÉRCIO LTDA', '33.444.555/0001-03', 'S', 3),
(  4, 'PAPELARIA PENA BRANCA DISTRIBUIDORA LTDA', '44.555.666/0001-04', 'S', 4),
(  5, 'IMPORTADORA LUZ DO LESTE LTDA', '55.666.777/0001-05', 'S', 5),
(  6, 'COSMÉTICOS SERRA AZUL LTDA', '66.777.888/0001-06', 'S', 6),
( 64, 'BOREL', '64.000.000/0001-64', 'S', 64),
( 71, 'K4', '71.000.000/0001-71', 'S', 71),
(124, 'MIRTE', '12.400.000/0001-24', 'S', 124),
(181, 'TREVANO', '18.100.000/0001-81', 'S', 181);

TRUNCATE TABLE `funcionario`;
INSERT INTO `funcionario` (`CodigoFuncionario`, `NomeFuncionario`, `CodigoFilial`, `Filial`, `Ativo`) VALUES
(1, 'ANA PAULA RIBEIRO', 64, 'LOJA CENTRO', 'S'),
(2, 'CARLOS EDUARDO MENEZES', 64, 'LOJA CENTRO', 'S'),
(3, 'JULIANA FERRAZ COSTA', 64, 'LOJA CENTRO', 'S'),
(4, 'ROBERTO ALVES DINIZ', 64, 'LOJA CENTRO', 'N');

TRUNCATE TABLE `cliente`;
INSERT INTO `cliente` (`Codigocliente`, `Nome`) VALUES
(1, 'CONSUMIDOR FINAL'),
(2, 'MARIANA SOUZA PEREIRA'),
(3, 'JOSÉ ANTÔNIO FAGUNDES'),
(4, 'LÚCIA HELENA MARQUES'),
(5, 'PEDRO HENRIQUE BASTOS'),
(6, 'FERNANDA LIMA CARVALHO'),
(7, 'OSVALDO TEIXEIRA NUNES'),
(8, 'BEATRIZ MONTEIRO ROCHA');

-- ----------------------------------------------------------------------
-- Products
-- ----------------------------------------------------------------------
TRUNCATE TABLE `produto`;
INSERT INTO `produto` (
  `controle`, `CodigoProduto`, `CodigoAntigo`, `codigoquelvo`, `codigofilial`, `filial`,
  `Descricao`, `descri`, `descri1`, `Referencia`, `un`, `UNIDADE`, `TipoProduto`, `Ativo`, `os`,
  `promocao`, `precopromocao`, `precopromocaoprazo`, `balanca`, `codprodtipo`, `descrprodtipo`,
  `CodigoGrupo`, `Descricaogrupo`, `Grupo`, `CodigoSubGrupo`, `DescricaosubGrupo`, `SubGrupo`,
  `CodigoGrife`, `DescricaoGrife`, `CodigoFornecedor`, `NomeFornecedor`, `Fornecedor`,
  `PrecoCusto`, `PrecoCompra`, `custoatual`, `custonovo`, `Customedio`, `valorcomipi`,
  `Preco`, `PrecoVista`, `PrecoVenda`, `Precoatacado`, `margeminversa`,
  `bPercIPItPrd`, `bPercFretetPrd`, `bPercICMStPrd`, `bPercDivtPrd`, `bPercReajtPrd`,
  `Quantidade`, `Estminimo`, `QtMinima`, `estoquemaximo`,
  `prateleira`, `gaveta`,
  `ncm`, `descricaoncm`, `cest`, `cfop`, `cst`, `CSTICMS`, `cson`, `CSOSNICMS`, `OrigemMercadoria`,
  `IPI`, `PIS`, `COFINS`, `percentualpis`, `percentualcofins`, `percentualipi`,
  `codalq`, `desalq`, `descricaoalq`, `icmspago`, `PercICMS`,
  `enviarfiscal`, `enviafiscal`,
  `codbarra`, `codbarratrib`, `codbarrainterno`,
  `DataProcessamento`, `datalancamento`, `Data`, `DataEntrada`, `DTULTE_PRO`
)
SELECT
  p.`n`, p.`n`, CAST(p.`n` AS CHAR), '1', 64, 'LOJA CENTRO',
  p.`descricao`, LEFT(p.`descricao`, 30), NULLIF(SUBSTRING(p.`descricao`, 31, 30), ''), p.`referencia`, 'UN', 'UN',
  ELT(1 + MOD(p.`n`, 5), 'F', 'F', 'N', 'A', 'F'),
  IF(MOD(p.`n`, 23) = 0 AND p.`codprodtipo` <> '04', 'N', 'S'),
  IF(MOD(p.`n`, 29) = 0, 'S', 'N'),
  IF(MOD(p.`n`, 17) = 0, 'S', 'N'),
  IF(MOD(p.`n`, 17) = 0, ROUND(p.`preco` * 0.85, 2), NULL),
  IF(MOD(p.`n`, 17) = 0, ROUND(p.`precovenda` * 0.85, 2), NULL),
  'N', p.`codprodtipo`, IF(p.`codprodtipo` = '04', 'PRODUTO ACABADO', 'MERCADORIA PARA REVENDA'),
  p.`grupo`, g.`Descricao`, g.`Descricao`, p.`subgrupo`, sg.`DescricaoSubGrupo`, sg.`DescricaoSubGrupo`,
  p.`marca`, p.`marca_nome`, NULLIF(p.`fornecedor`, 0), f.`Nome`, f.`Nome`,
  p.`custo`, p.`custo`, p.`custo`, p.`custo`, p.`custo`, ROUND(p.`mcompras`, 2),
  p.`preco`, p.`preco`, p.`precovenda`, p.`precovenda`, ROUND((p.`preco` - p.`mcompras`) * 100 / p.`mcompras`, 2),
  p.`ipi`, p.`frete`, p.`icms`, p.`margem`, 0,
  p.`quantidade`, 2, 2, 30,
  CONCAT('P', LPAD(1 + MOD(p.`n`, 12), 2, '0')), CONCAT('G', 1 + MOD(p.`n`, 6)),
  p.`ncm`, LEFT(nc.`DESCRICAO__NCM_2007`, 50), p.`cest`,
  IF(p.`cest` IS NULL, '5102', '5405'),
  CONCAT(p.`origem`, IF(p.`cest` IS NULL, '00', '60')), IF(p.`cest` IS NULL, '00', '60'),
  IF(p.`cest` IS NULL, '102', '500'), IF(p.`cest` IS NULL, '102', '500'), p.`origem`,
  '99', IF(MOD(p.`n`, 4) = 0, '49', '01'), IF(MOD(p.`n`, 4) = 0, '49', '01'),
  IF(MOD(p.`n`, 4) = 0, 0, 1.65), IF(MOD(p.`n`, 4) = 0, 0, 7.6), 0,
  IF(p.`cest` IS NULL, '01', 'FF'), p.`icms`, IF(p.`cest` IS NULL, 'ICMS 17%', 'SUBSTITUIÇÃO TRIB.'),
  IF(p.`cest` IS NULL, 'N', 'S'), p.`icms`,
  IF(ELT(1 + MOD(p.`n`, 5), 'F', 'F', 'N', 'A', 'F') = 'N', 'N', 'S'),
  IF(ELT(1 + MOD(p.`n`, 5), 'F', 'F', 'N', 'A', 'F') = 'N', 'N', 'S'),
  NULL, NULL, NULL,
  TIMESTAMP(CURDATE() - INTERVAL MOD(p.`n` * 5, 90) DAY, '10:00:00'),
  CURDATE() - INTERVAL (400 + MOD(p.`n` * 3, 300)) DAY,
  CURDATE() - INTERVAL (400 + MOD(p.`n` * 3, 300)) DAY,
  CURDATE() - INTERVAL MOD(p.`n` * 7, 360) DAY,
  CURDATE() - INTERVAL MOD(p.`n` * 7, 360) DAY
FROM `demo_prod` p
JOIN `grupo` g ON g.`CodigoGrupo` = p.`grupo`
JOIN `subgrupo` sg ON sg.`CodigoSubGrupo` = p.`subgrupo`
LEFT JOIN `fornecedor` f ON f.`CodigoFornecedor` = p.`fornecedor`
LEFT JOIN `ncm_2007` nc ON nc.`CODIGO_NCM` = p.`ncm`
ORDER BY p.`n`;

-- Bar codes as EAN-13 with the GS1 check digit (weights 1 and 3 from the
-- left over the first twelve digits):
--   codbarra        internal code: the product code padded to 12 digits;
--   codbarratrib    commercial GTIN (prefix 789) for two products in three;
--   codbarrainterno restricted-circulation code (prefix 2) for one in four.
DROP TEMPORARY TABLE IF EXISTS `demo_ean`;
CREATE TEMPORARY TABLE `demo_ean` ENGINE=InnoDB
SELECT `n`,
       LPAD(`n`, 12, '0') AS `p_int`,
       IF(MOD(`n`, 3) <> 0, CONCAT('7891', LPAD(MOD(`n` * 7919, 100000000), 8, '0')), NULL) AS `p_gtin`,
       IF(MOD(`n`, 4) = 0, CONCAT('2', LPAD(`n`, 11, '0')), NULL) AS `p_loja`
FROM `demo_prod`;
ALTER TABLE `demo_ean` ADD PRIMARY KEY (`n`);
UPDATE `produto` p JOIN `demo_ean` e ON e.`n` = p.`controle` SET
  p.`codbarra` = CONCAT(e.`p_int`, MOD(10 - MOD(
      SUBSTRING(e.`p_int`, 1, 1) + SUBSTRING(e.`p_int`, 3, 1) + SUBSTRING(e.`p_int`, 5, 1)
    + SUBSTRING(e.`p_int`, 7, 1) + SUBSTRING(e.`p_int`, 9, 1) + SUBSTRING(e.`p_int`, 11, 1)
    + 3 * (SUBSTRING(e.`p_int`, 2, 1) + SUBSTRING(e.`p_int`, 4, 1) + SUBSTRING(e.`p_int`, 6, 1)
         + SUBSTRING(e.`p_int`, 8, 1) + SUBSTRING(e.`p_int`, 10, 1) + SUBSTRING(e.`p_int`, 12, 1)), 10), 10)),
  p.`codbarratrib` = CONCAT(e.`p_gtin`, MOD(10 - MOD(
      SUBSTRING(e.`p_gtin`, 1, 1) + SUBSTRING(e.`p_gtin`, 3, 1) + SUBSTRING(e.`p_gtin`, 5, 1)
    + SUBSTRING(e.`p_gtin`, 7, 1) + SUBSTRING(e.`p_gtin`, 9, 1) + SUBSTRING(e.`p_gtin`, 11, 1)
    + 3 * (SUBSTRING(e.`p_gtin`, 2, 1) + SUBSTRING(e.`p_gtin`, 4, 1) + SUBSTRING(e.`p_gtin`, 6, 1)
         + SUBSTRING(e.`p_gtin`, 8, 1) + SUBSTRING(e.`p_gtin`, 10, 1) + SUBSTRING(e.`p_gtin`, 12, 1)), 10), 10)),
  p.`codbarrainterno` = CONCAT(e.`p_loja`, MOD(10 - MOD(
      SUBSTRING(e.`p_loja`, 1, 1) + SUBSTRING(e.`p_loja`, 3, 1) + SUBSTRING(e.`p_loja`, 5, 1)
    + SUBSTRING(e.`p_loja`, 7, 1) + SUBSTRING(e.`p_loja`, 9, 1) + SUBSTRING(e.`p_loja`, 11, 1)
    + 3 * (SUBSTRING(e.`p_loja`, 2, 1) + SUBSTRING(e.`p_loja`, 4, 1) + SUBSTRING(e.`p_loja`, 6, 1)
         + SUBSTRING(e.`p_loja`, 8, 1) + SUBSTRING(e.`p_loja`, 10, 1) + SUBSTRING(e.`p_loja`, 12, 1)), 10), 10));

-- Supplier references of every fifth product.
TRUNCATE TABLE `produtofornecedor`;
INSERT INTO `produtofornecedor`
  (`CodigoProduto`, `CodigoFornecedor`, `CNPJ_Fornecedor`, `nomefornecedor`, `Descricao`, `DescricaoFornecedor`,
   `ReferenciaFornecedor`, `UnidadeVenda`, `GTIN`, `QuantEmbalagemVenda`, `QuantidadeEmbalagemCompra`, `QuantVenda`,
   `PrecoVendaAVista`, `PrecoVendaAPrazo`, `data`, `hora`)
SELECT p.`CodigoProduto`, f.`CodigoFornecedor`, f.`cgc`, f.`Nome`, p.`Descricao`,
       CONCAT(tp.`descr`, ' ', d.`variante`),
       CONCAT('F', f.`CodigoFornecedor`, '-', LPAD(MOD(d.`n` * 7411, 100000), 5, '0')),
       'UN', p.`codbarratrib`, 1, ELT(1 + MOD(d.`n`, 3), 1, 6, 12), 1,
       p.`Preco`, p.`PrecoVenda`, p.`DataEntrada`, '10:30:00'
FROM `demo_prod` d
JOIN `demo_tpl` tp ON tp.`t` = d.`t`
JOIN `produto` p ON p.`controle` = d.`n`
JOIN `fornecedor` f ON f.`CodigoFornecedor` = d.`fornecedor`
WHERE MOD(d.`n`, 5) = 0
ORDER BY d.`n`;

-- ----------------------------------------------------------------------
-- Technical sheets of the two finished products (kind "04")
-- ----------------------------------------------------------------------
TRUNCATE TABLE `fichatecnica`;
INSERT INTO `fichatecnica`
  (`CodProdAcabado`, `DescrProdAcabado`, `CodProdMatPrima`, `DescrProdMatPrima`,
   `Custo_Cheio`, `Custo_Atual`, `SaidaMatPrima`, `QuantidadeMatPrima`, `QuantidadeProdAcabado`, `Quantidade`,
   `USUARIO`, `DataCadastro`, `Hora`, `RefProdAcabado`, `RefProdMatPrima`, `dataproc`)
SELECT a.`CodigoProduto`, a.`Descricao`, c.`CodigoProduto`, c.`Descricao`,
       c.`PrecoCusto`, ROUND(c.`PrecoCusto` * k.`qt`, 2), k.`qt`, c.`Quantidade`, c.`Quantidade`, c.`Quantidade`,
       'GERENTE', CURDATE() - INTERVAL 60 DAY, '10:15:00', LEFT(a.`Referencia`, 7), LEFT(c.`Referencia`, 7),
       TIMESTAMP(CURDATE() - INTERVAL 60 DAY, '10:15:00')
FROM (
            SELECT 1 AS `ord`, 299 AS `acabado`, (SELECT MIN(`n`) FROM `demo_prod` WHERE `t` = 1 AND `n` < 299) AS `comp`, 1 AS `qt`
  UNION ALL SELECT 2, 299, (SELECT MIN(`n`) FROM `demo_prod` WHERE `t` = 10 AND `variante` = 'ANTIRREFLEXO'), 2
  UNION ALL SELECT 3, 299, (SELECT MIN(`n`) FROM `demo_prod` WHERE `t` = 17), 1
  UNION ALL SELECT 4, 299, (SELECT MIN(`n`) FROM `demo_prod` WHERE `t` = 19), 1
  UNION ALL SELECT 5, 300, (SELECT MIN(`n`) FROM `demo_prod` WHERE `t` = 6), 1
  UNION ALL SELECT 6, 300, (SELECT MAX(`n`) FROM `demo_prod` WHERE `t` = 17 AND `n` < 299), 1
  UNION ALL SELECT 7, 300, (SELECT MAX(`n`) FROM `demo_prod` WHERE `t` = 19 AND `n` < 299), 1
) k
JOIN `produto` a ON a.`controle` = k.`acabado`
JOIN `produto` c ON c.`controle` = k.`comp`
ORDER BY k.`ord`;

-- ----------------------------------------------------------------------
-- Incoming notes: 40 purchase invoices over the last twelve months
-- ----------------------------------------------------------------------
TRUNCATE TABLE `nota`;
INSERT INTO `nota`
  (`Codigonota`, `Notafiscal`, `Codigofornecedor`, `NomeFornecedor`, `CodigoFilial`, `Filial`, `Fechada`, `Tipo`,
   `aplicacao`, `especie`, `condicao`, `usuario`, `pago`, `Data`, `dataentrada`, `datavenc`, `datapago`,
   `hora`, `DataAtualizacao`, `desconto`, `troca`)
SELECT s.`seq`, CAST(10000 + s.`seq` * 13 AS CHAR), f.`CodigoFornecedor`, f.`Nome`, 64, 'LOJA CENTRO', '1', 'C',
       'COMPRA', 'BOLETO', '30 DIAS', 'GERENTE', IF(s.`seq` <= 37, 'S', 'N'),
       CURDATE() - INTERVAL (360 - (s.`seq` - 1) * 9) DAY,
       CURDATE() - INTERVAL (360 - (s.`seq` - 1) * 9) DAY,
       CURDATE() - INTERVAL (360 - (s.`seq` - 1) * 9) DAY + INTERVAL 30 DAY,
       IF(s.`seq` <= 37, CURDATE() - INTERVAL (360 - (s.`seq` - 1) * 9) DAY + INTERVAL 30 DAY, NULL),
       '09:30:00', TIMESTAMP(CURDATE() - INTERVAL (360 - (s.`seq` - 1) * 9) DAY, '09:30:00'), 0, 0
FROM `seq_1_to_40` s
JOIN `fornecedor` f ON f.`CodigoFornecedor` = 1 + MOD(s.`seq`, 6)
ORDER BY s.`seq`;

-- Items: six per note, each a product of the note's supplier. Two lines are
-- cancelled and one is a returned line, so the history filters have
-- something to hide.
DROP TEMPORARY TABLE IF EXISTS `demo_forn_prod`;
CREATE TEMPORARY TABLE `demo_forn_prod` ENGINE=InnoDB
SELECT `fornecedor`, `n`,
       ROW_NUMBER() OVER (PARTITION BY `fornecedor` ORDER BY `n`) AS `rn`,
       COUNT(*) OVER (PARTITION BY `fornecedor`) AS `cnt`
FROM `demo_prod` WHERE `fornecedor` <> 0;

TRUNCATE TABLE `itensnota`;
INSERT INTO `itensnota`
  (`Codigonota`, `codigoproduto`, `produto`, `descricao`, `referencia`, `qt`, `QtCompra`, `preco`, `precocusto`, `precocheio`,
   `PrecoTotalCompra`, `CustoUnitTotal`, `PrecoVendaAVista`, `PrecoVendaAPrazo`, `desconto`,
   `CodigoFornecedor`, `fornecedor`, `nomefornecedor`, `NomeFornec`, `CodigoFilial`, `Filial`,
   `codigogrupo`, `grupo`, `codigosubgrupo`, `subgrupo`, `codigogrife`, `grife`,
   `ncm`, `cest`, `cst`, `cson`, `cfop`, `un`, `notafiscal`, `Tipo`, `fechada`, `aplicacao`, `usuario`,
   `Data`, `dataentrada`, `dataemissao`, `Datavenc`, `hora`,
   `NFCancelada`, `UsuarioCancelada`, `DataCancelada`, `codigodevolucao`)
SELECT nt.`Codigonota`, p.`CodigoProduto`, p.`Descricao`, LEFT(p.`Descricao`, 100), LEFT(p.`Referencia`, 25),
       2 + MOD(s.`seq` * 7, 10), 2 + MOD(s.`seq` * 7, 10), p.`PrecoCusto`, p.`PrecoCusto`, p.`PrecoCusto`,
       ROUND(p.`PrecoCusto` * (2 + MOD(s.`seq` * 7, 10)), 2), ROUND(p.`PrecoCusto` * (2 + MOD(s.`seq` * 7, 10)), 2),
       p.`Preco`, p.`PrecoVenda`, 0,
       nt.`Codigofornecedor`, nt.`NomeFornecedor`, nt.`NomeFornecedor`, nt.`NomeFornecedor`, 64, 'LOJA CENTRO',
       p.`CodigoGrupo`, p.`Descricaogrupo`, p.`CodigoSubGrupo`, p.`DescricaosubGrupo`, p.`CodigoGrife`, p.`DescricaoGrife`,
       p.`ncm`, p.`cest`, p.`cst`, LEFT(p.`cson`, 4), IF(p.`cest` IS NULL, '1102', '1403'), 'UN', nt.`Notafiscal`, 'C', '1', 'COMPRA', 'GERENTE',
       nt.`Data`, nt.`dataentrada`, nt.`Data`, nt.`datavenc`, nt.`hora`,
       IF(MOD(s.`seq`, 97) = 0, 'S', 'N'),
       IF(MOD(s.`seq`, 97) = 0, 'GERENTE', NULL),
       IF(MOD(s.`seq`, 97) = 0, TIMESTAMP(nt.`Data` + INTERVAL 1 DAY, '15:00:00'), NULL),
       IF(MOD(s.`seq`, 113) = 0, 900 + s.`seq`, 0)
FROM `seq_1_to_240` s
JOIN `nota` nt ON nt.`Codigonota` = 1 + MOD(s.`seq` - 1, 40)
JOIN `demo_forn_prod` fp ON fp.`fornecedor` = nt.`Codigofornecedor`
                        AND fp.`rn` = 1 + MOD(s.`seq` * 7 + (s.`seq` - 1) DIV 40, fp.`cnt`)
JOIN `produto` p ON p.`controle` = fp.`n`
ORDER BY nt.`Codigonota`, s.`seq`;

UPDATE `nota` nt
JOIN (SELECT `Codigonota`, ROUND(SUM(`qt` * `preco`), 2) AS `tot`
      FROM `itensnota` WHERE `NFCancelada` <> 'S' GROUP BY `Codigonota`) t ON t.`Codigonota` = nt.`Codigonota`
SET nt.`total` = t.`tot`, nt.`valor` = t.`tot`, nt.`valorpg` = IF(nt.`pago` = 'S', t.`tot`, 0);

-- Date of the last entry on the products that were bought.
UPDATE `produto` p
JOIN (SELECT `codigoproduto`, MAX(`Data`) AS `ult` FROM `itensnota`
      WHERE `NFCancelada` <> 'S' AND `codigodevolucao` = 0 GROUP BY `codigoproduto`) e
  ON e.`codigoproduto` = p.`CodigoProduto`
SET p.`DTULTE_PRO` = e.`ult`, p.`DataEntrada` = e.`ult`;

-- ----------------------------------------------------------------------
-- Sales: 120 sales over the last twelve months, two or three items each
-- ----------------------------------------------------------------------
TRUNCATE TABLE `saida`;
INSERT INTO `saida`
  (`Codigonota`, `Notafiscal`, `Data`, `DataPag`, `hora`, `horafim`, `Codigocliente`, `Cliente`,
   `CodigoFuncionario`, `nomefuncionario`, `Tipo`, `Fechada`, `Lancado`, `pago`, `CodigoFilial`, `Filial`,
   `especie`, `tipopagamento`, `Condicao`, `usuario`, `desconto`, `troca`, `dataprocessamento`)
SELECT s.`seq`, 3000 + s.`seq`,
       CURDATE() - INTERVAL (363 - (s.`seq` - 1) * 3) DAY,
       CURDATE() - INTERVAL (363 - (s.`seq` - 1) * 3) DAY,
       SEC_TO_TIME(32400 + MOD(s.`seq` * 1237, 32400)),
       SEC_TO_TIME(32400 + MOD(s.`seq` * 1237, 32400) + 300),
       c.`Codigocliente`, c.`Nome`, fu.`CodigoFuncionario`, fu.`NomeFuncionario`,
       '1', '1', '1', 'S', 64, 'LOJA CENTRO',
       ELT(1 + MOD(s.`seq`, 5), 'DINHEIRO', 'CARTAO', 'CARTAO DEBITO', 'PIX', 'CHEQUE'),
       ELT(1 + MOD(s.`seq`, 5), 'DINHEIRO', 'CARTAO', 'CARTAO DEBITO', 'PIX', 'CHEQUE'),
       'A VISTA', 'BALCAO', 0, 0,
       TIMESTAMP(CURDATE() - INTERVAL (363 - (s.`seq` - 1) * 3) DAY, SEC_TO_TIME(32400 + MOD(s.`seq` * 1237, 32400)))
FROM `seq_1_to_120` s
JOIN `cliente` c ON c.`Codigocliente` = 1 + MOD(s.`seq` * 5, 8)
JOIN `funcionario` fu ON fu.`CodigoFuncionario` = 1 + MOD(s.`seq`, 3)
ORDER BY s.`seq`;

TRUNCATE TABLE `itenssaida`;
INSERT INTO `itenssaida`
  (`Codigonota`, `codigoproduto`, `produto`, `Referencia`, `qt`, `preco`, `precoprazo`, `precocheio`, `PrecoCusto`, `Custo`, `custoatual`,
   `CodigoGrupo`, `Grupo`, `codigosubgrupo`, `subgrupo`, `CodigoGrife`, `Grife`, `codigofornecedor`, `fornecedor`,
   `Codigocliente`, `Cliente`, `NomeCliente`, `CodigoFuncionario`, `Funcionario`, `codigofilial`, `filial`,
   `ncm`, `cst`, `cfop`, `csosn`, `cest`, `Tipo`, `fechada`, `Pago`, `tipopagamento`, `nfce`,
   `Data`, `Hora`, `horafim`, `dataprocessamento`, `NFCancelada`, `codigodevolucao`)
SELECT sd.`Codigonota`, p.`CodigoProduto`, LEFT(p.`Descricao`, 100), LEFT(p.`Referencia`, 8),
       1 + MOD(s.`seq`, 3), p.`Preco`, p.`PrecoVenda`, p.`Preco`, p.`PrecoCusto`, p.`PrecoCusto`, p.`PrecoCusto`,
       p.`CodigoGrupo`, p.`Descricaogrupo`, p.`CodigoSubGrupo`, LEFT(p.`DescricaosubGrupo`, 35), p.`CodigoGrife`, p.`DescricaoGrife`,
       p.`CodigoFornecedor`, p.`NomeFornecedor`,
       sd.`Codigocliente`, sd.`Cliente`, sd.`Cliente`, sd.`CodigoFuncionario`, sd.`nomefuncionario`, 64, 'LOJA CENTRO',
       LEFT(p.`ncm`, 8), p.`cst`, p.`cfop`, LEFT(p.`cson`, 4), LEFT(p.`cest`, 7), '1', '1', 'S', sd.`tipopagamento`, 7000 + sd.`Codigonota`,
       sd.`Data`, sd.`hora`, sd.`horafim`, sd.`dataprocessamento`,
       IF(MOD(s.`seq`, 89) = 0, 'S', 'N'), 0
FROM `seq_1_to_260` s
JOIN `saida` sd ON sd.`Codigonota` = 1 + MOD(s.`seq` - 1, 120)
JOIN `produto` p ON p.`controle` = 1 + MOD(s.`seq` * 53, 300)
ORDER BY sd.`Codigonota`, s.`seq`;

UPDATE `saida` sd
JOIN (SELECT `Codigonota`, ROUND(SUM(`qt` * `preco`), 2) AS `tot`, SUM(`qt`) AS `qtd`
      FROM `itenssaida` WHERE `NFCancelada` <> 'S' GROUP BY `Codigonota`) t ON t.`Codigonota` = sd.`Codigonota`
SET sd.`Total` = t.`tot`, sd.`Valor` = t.`tot`, sd.`valorpg` = t.`tot`, sd.`Quantidade` = t.`qtd`;

-- ----------------------------------------------------------------------
-- Transfers between stores: three service orders, each with an exit and,
-- for two of them, the matching entry (rows as the transfer window writes
-- them: header store = this store, 64; exit items name the transfer account, 64 too).
-- ----------------------------------------------------------------------
TRUNCATE TABLE `transferencia`;
INSERT INTO `transferencia`
  (`Codigonota`, `Data`, `hora`, `Tipo`, `origem`, `OS`, `CodigoFornecedor`, `NomeFornecedor`,
   `CodigoFuncionario`, `NomeFuncionario`, `Fechada`, `nome`, `usuario`, `dataprocessamento`)
VALUES
(1, CURDATE() - INTERVAL 45 DAY, '10:12:00', 'S', 'SAIDA',   '1001', 64, 'LOJA CENTRO', 1, '', '1', '', 'GERENTE', TIMESTAMP(CURDATE() - INTERVAL 45 DAY, '10:12:00')),
(2, CURDATE() - INTERVAL 45 DAY, '10:25:00', 'E', 'ENTRADA', '1001', 64, 'LOJA CENTRO', 1, '', '1', '', 'GERENTE', TIMESTAMP(CURDATE() - INTERVAL 45 DAY, '10:25:00')),
(3, CURDATE() - INTERVAL 20 DAY, '15:40:00', 'S', 'SAIDA',   '1002', 64, 'LOJA CENTRO', 1, '', '1', '', 'GERENTE', TIMESTAMP(CURDATE() - INTERVAL 20 DAY, '15:40:00')),
(4, CURDATE() - INTERVAL 7 DAY,  '11:05:00', 'S', 'SAIDA',   '1003', 64, 'LOJA CENTRO', 1, '', '1', '', 'GERENTE', TIMESTAMP(CURDATE() - INTERVAL 7 DAY, '11:05:00')),
(5, CURDATE() - INTERVAL 7 DAY,  '11:20:00', 'E', 'ENTRADA', '1003', 64, 'LOJA CENTRO', 1, '', '1', '', 'GERENTE', TIMESTAMP(CURDATE() - INTERVAL 7 DAY, '11:20:00'));

TRUNCATE TABLE `itenstransferencia`;
INSERT INTO `itenstransferencia`
  (`Codigonota`, `Codigoproduto`, `Produto`, `Qt`, `Custo`, `Preco`, `CodigoFornecedor`, `Fornecedor`,
   `CodigoFuncionario`, `NomeFuncionario`, `Tipo`, `origem`, `Os`, `Nome`, `usuario`, `Data`, `hora`, `Dataprocessamento`)
SELECT h.`Codigonota`, p.`CodigoProduto`, LEFT(p.`Descricao`, 50), i.`qt`, p.`PrecoCusto`, p.`PrecoCusto`,
       64, IF(h.`origem` = 'SAIDA', 'TRANSFERENCIA VELDRA', 'LOJA CENTRO'),
       1, '', h.`Tipo`, h.`origem`, h.`OS`, IF(h.`origem` = 'SAIDA', 'GERENTE', '64'), 'GERENTE',
       h.`Data`, h.`hora`, h.`dataprocessamento`
FROM (
            SELECT 1 AS `nota`, 32 AS `prod`, 2 AS `qt`
  UNION ALL SELECT 1, 64, 1
  UNION ALL SELECT 1, 27, 4
  UNION ALL SELECT 2, 3, 1
  UNION ALL SELECT 2, 35, 2
  UNION ALL SELECT 3, 15, 1
  UNION ALL SELECT 3, 47, 1
  UNION ALL SELECT 4, 10, 3
  UNION ALL SELECT 4, 21, 2
  UNION ALL SELECT 4, 84, 1
  UNION ALL SELECT 5, 116, 1
  UNION ALL SELECT 5, 148, 2
) i
JOIN `transferencia` h ON h.`Codigonota` = i.`nota`
JOIN `produto` p ON p.`controle` = i.`prod`
ORDER BY i.`nota`, i.`prod`;

UPDATE `transferencia` h
JOIN (SELECT `Codigonota`, ROUND(SUM(`Qt` * `Preco`), 2) AS `tot` FROM `itenstransferencia` GROUP BY `Codigonota`) t
  ON t.`Codigonota` = h.`Codigonota`
SET h.`Valor` = t.`tot`;

-- ----------------------------------------------------------------------
-- Service-order items of the products flagged as in an open service order
-- ----------------------------------------------------------------------
TRUNCATE TABLE `itensos`;
INSERT INTO `itensos` (`codigonota`, `codigoproduto`, `produto`, `qt`, `preco`, `data`, `hora`)
SELECT 500 + p.`controle`, p.`CodigoProduto`, LEFT(p.`Descricao`, 50), 1, p.`Preco`,
       CURDATE() - INTERVAL MOD(p.`controle`, 15) DAY, '14:00:00'
FROM `produto` p WHERE p.`os` = 'S'
ORDER BY p.`controle`;

-- ----------------------------------------------------------------------
-- Two stock changes in the change log
-- ----------------------------------------------------------------------
TRUNCATE TABLE `produtosalterados`;
INSERT INTO `produtosalterados`
  (`codigoproduto`, `produto`, `quantidade`, `quantidadeanterior`, `motivo`, `computador`, `funcionario`, `data`, `hora`)
SELECT p.`CodigoProduto`, LEFT(p.`Descricao`, 100), p.`Quantidade`, p.`Quantidade` + 1,
       'AJUSTE DE INVENTÁRIO', 'CAIXA01', 'GERENTE', CURDATE() - INTERVAL 12 DAY, '17:45:00'
FROM `produto` p WHERE p.`controle` IN (12, 48)
ORDER BY p.`controle`;

DROP TEMPORARY TABLE IF EXISTS `demo_forn_prod`;
DROP TEMPORARY TABLE IF EXISTS `demo_ean`;
DROP TEMPORARY TABLE IF EXISTS `demo_prod`;
DROP TEMPORARY TABLE IF EXISTS `demo_marca`;
DROP TEMPORARY TABLE IF EXISTS `demo_tpl`;
