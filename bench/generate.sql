-- Ardeno benchmark data: fills a store database with {PRODUCTS} products and
-- {MOVEMENTS} movement lines (half incoming-note items, half sale items,
-- with their note and sale headers).
--
-- This is a template: bench/generate.sh replaces the two placeholders in
-- braces with whole numbers and pipes the result into the mariadb client.
-- The database must already hold the store schema (schema/store.sql).
-- produto, grupo, subgrupo, grife, fornecedor, nota, itensnota, saida and
-- itenssaida are emptied first; other tables are left alone.
--
-- Every value is a function of the row number, so two runs with the same
-- numbers give the same rows (dates are relative to the day of the run).
-- Descriptions combine a product kind, a brand, a model code and a colour
-- chosen with different multipliers, so they are distinct and their
-- alphabetical order has nothing to do with the product code.

SET NAMES utf8mb4;
SET SESSION unique_checks = 0;
SET SESSION foreign_key_checks = 0;

-- ----------------------------------------------------------------------
-- Catalogue: 8 groups, 16 subgroups, 30 brands, 10 suppliers
-- ----------------------------------------------------------------------
TRUNCATE TABLE `grupo`;
INSERT INTO `grupo` (`CodigoGrupo`, `Descricao`, `relatorios`, `dataprocessamento`) VALUES
(1, 'ARMAÇÕES', 'S', NOW()), (2, 'ÓCULOS DE SOL', 'S', NOW()), (3, 'LENTES OFTÁLMICAS', 'S', NOW()),
(4, 'LENTES DE CONTATO', 'S', NOW()), (5, 'ACESSÓRIOS ÓPTICOS', 'S', NOW()), (6, 'RELÓGIOS', 'S', NOW()),
(7, 'PERFUMARIA E HIGIENE', 'S', NOW()), (8, 'PAPELARIA', 'S', NOW());

TRUNCATE TABLE `subgrupo`;
INSERT INTO `subgrupo` (`Controle`, `CodigoSubGrupo`, `DescricaoSubGrupo`, `dataprocessamento`) VALUES
( 1,  1, 'ARMAÇÕES DE METAL', NOW()), ( 2,  2, 'ARMAÇÕES DE ACETATO', NOW()),
( 3,  3, 'SOLAR MASCULINO', NOW()), ( 4,  4, 'SOLAR FEMININO', NOW()),
( 5,  5, 'LENTES VISÃO SIMPLES', NOW()), ( 6,  6, 'LENTES MULTIFOCAIS', NOW()),
( 7,  7, 'LENTES DESCARTÁVEIS', NOW()), ( 8,  8, 'CUIDADOS COM LENTES', NOW()),
( 9,  9, 'ESTOJOS E CORDÕES', NOW()), (10, 10, 'LIMPEZA', NOW()),
(11, 11, 'RELÓGIOS DIGITAIS', NOW()), (12, 12, 'RELÓGIOS ANALÓGICOS', NOW()),
(13, 13, 'HIGIENE PESSOAL', NOW()), (14, 14, 'PERFUMES E COSMÉTICOS', NOW()),
(15, 15, 'MATERIAL ESCOLAR', NOW()), (16, 16, 'ESCRITÓRIO', NOW());

TRUNCATE TABLE `grife`;
INSERT INTO `grife` (`CodigoGrife`, `DescricaoGrife`, `dataprocessamento`) VALUES
( 1, 'VIZZARI', NOW()), ( 2, 'KLAROS', NOW()), ( 3, 'LUMENTA', NOW()), ( 4, 'SOLAREZ', NOW()),
( 5, 'OCTAVIA', NOW()), ( 6, 'PRISMATTI', NOW()), ( 7, 'NITIDUS', NOW()), ( 8, 'TEMPORIS', NOW()),
( 9, 'AROMARE', NOW()), (10, 'DENTALIA', NOW()), (11, 'BELLOCCHI', NOW()), (12, 'ESCRIVA', NOW()),
(13, 'BRUMARE', NOW()), (14, 'CIELLO', NOW()), (15, 'DORATTI', NOW()), (16, 'ESTELAR', NOW()),
(17, 'FIORENZZA', NOW()), (18, 'HORIZONTA', NOW()), (19, 'IRIDAL', NOW()), (20, 'JAVARI', NOW()),
(21, 'KORVENA', NOW()), (22, 'LUMIAR', NOW()), (23, 'MIRANTE', NOW()), (24, 'NORVIK', NOW()),
(25, 'ORLANDI', NOW()), (26, 'PALMIRA', NOW()), (27, 'QUARTZO', NOW()), (28, 'RIVOLLI', NOW()),
(29, 'SAVONA', NOW()), (30, 'TORRINI', NOW());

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

-- ----------------------------------------------------------------------
-- Products. Per row n: kind k (1..40, five kinds per group), brand b
-- (1..30), colour c (1..25); each drawn with its own multiplier.
-- ----------------------------------------------------------------------
TRUNCATE TABLE `produto`;
INSERT INTO `produto` (
  `controle`, `CodigoProduto`, `CodigoAntigo`, `codigoquelvo`, `codigofilial`, `filial`,
  `Descricao`, `descri`, `Referencia`, `un`, `UNIDADE`, `TipoProduto`, `Ativo`, `os`, `promocao`, `precopromocao`,
  `balanca`, `codprodtipo`, `descrprodtipo`,
  `CodigoGrupo`, `Descricaogrupo`, `CodigoSubGrupo`, `DescricaosubGrupo`, `CodigoGrife`, `DescricaoGrife`,
  `CodigoFornecedor`, `NomeFornecedor`,
  `PrecoCusto`, `PrecoCompra`, `custoatual`, `custonovo`, `valorcomipi`,
  `Preco`, `PrecoVista`, `PrecoVenda`, `Precoatacado`,
  `bPercIPItPrd`, `bPercFretetPrd`, `bPercICMStPrd`, `bPercDivtPrd`,
  `Quantidade`, `Estminimo`, `QtMinima`, `estoquemaximo`, `prateleira`,
  `ncm`, `cest`, `cfop`, `cst`, `CSTICMS`, `cson`, `CSOSNICMS`, `OrigemMercadoria`, `IPI`, `PIS`, `COFINS`,
  `codalq`, `desalq`, `enviarfiscal`, `enviafiscal`,
  `codbarra`, `codbarratrib`, `codbarrainterno`,
  `DataProcessamento`, `datalancamento`, `DataEntrada`, `DTULTE_PRO`
)
SELECT
  x.`n`, x.`n`, CAST(x.`n` AS CHAR), '1', 1, 'LOJA CENTRO',
  x.`descricao`, LEFT(x.`descricao`, 30), x.`referencia`, 'UN', 'UN',
  ELT(1 + MOD(x.`n` + x.`n` DIV 40, 5), 'F', 'F', 'N', 'A', 'F'),
  IF(MOD(x.`n`, 23) = 0, 'N', 'S'),
  IF(MOD(x.`n`, 97) = 0, 'S', 'N'),
  IF(MOD(x.`n`, 17) = 0, 'S', 'N'),
  IF(MOD(x.`n`, 17) = 0, ROUND(x.`preco` * 0.85, 2), NULL),
  'N', '00', 'MERCADORIA PARA REVENDA',
  x.`g`, ELT(x.`g`, 'ARMAÇÕES', 'ÓCULOS DE SOL', 'LENTES OFTÁLMICAS', 'LENTES DE CONTATO',
                    'ACESSÓRIOS ÓPTICOS', 'RELÓGIOS', 'PERFUMARIA E HIGIENE', 'PAPELARIA'),
  x.`sg`, ELT(x.`sg`, 'ARMAÇÕES DE METAL', 'ARMAÇÕES DE ACETATO', 'SOLAR MASCULINO', 'SOLAR FEMININO',
                      'LENTES VISÃO SIMPLES', 'LENTES MULTIFOCAIS', 'LENTES DESCARTÁVEIS', 'CUIDADOS COM LENTES',
                      'ESTOJOS E CORDÕES', 'LIMPEZA', 'RELÓGIOS DIGITAIS', 'RELÓGIOS ANALÓGICOS',
                      'HIGIENE PESSOAL', 'PERFUMES E COSMÉTICOS', 'MATERIAL ESCOLAR', 'ESCRITÓRIO'),
  x.`b`, x.`marca`,
  x.`f`, ELT(x.`f`, 'DISTRIBUIDORA ÓPTICA HORIZONTE LTDA', 'LABORATÓRIO ÓPTICO MERIDIANO LTDA',
                    'ATACADO CENTRO-SUL COMÉRCIO LTDA', 'PAPELARIA PENA BRANCA DISTRIBUIDORA LTDA',
                    'IMPORTADORA LUZ DO LESTE LTDA', 'COSMÉTICOS SERRA AZUL LTDA'),
  x.`custo`, x.`custo`, x.`custo`, x.`custo`, x.`custo`,
  x.`preco`, x.`preco`, ROUND(x.`preco` * 1.10, 2), ROUND(x.`preco` * 1.10, 2),
  0, 3, IF(x.`st`, 0, 17), x.`margem`,
  MOD(x.`n` * 13 + x.`n` DIV 40, 60) - 5, 2, 2, 50, CONCAT('P', LPAD(1 + MOD(x.`n`, 40), 2, '0')),
  IF(x.`st`, ELT(x.`k` - 33, '33030010', '33049910', '96081000'),
     ELT(x.`g`, '90031910', '90041000', '90015000', '90013000', '39269090', '91021200', '33061000', '48202000')),
  IF(x.`st`, ELT(x.`k` - 33, '2000700', '2001400', '1902700'), NULL),
  IF(x.`st`, '5405', '5102'), IF(x.`st`, '060', '000'), IF(x.`st`, '60', '00'),
  IF(x.`st`, '500', '102'), IF(x.`st`, '500', '102'), '0', '99',
  IF(MOD(x.`n` + x.`n` DIV 40, 4) = 0, '49', '01'), IF(MOD(x.`n` + x.`n` DIV 40, 4) = 0, '49', '01'),
  IF(x.`st`, 'FF', '01'), IF(x.`st`, 0, 17),
  IF(MOD(x.`n` + x.`n` DIV 40, 5) = 2, 'N', 'S'), IF(MOD(x.`n` + x.`n` DIV 40, 5) = 2, 'N', 'S'),
  -- EAN-13 with the GS1 check digit (weights 1 and 3 from the left).
  CONCAT(x.`p_int`, MOD(10 - MOD(
      SUBSTRING(x.`p_int`, 1, 1) + SUBSTRING(x.`p_int`, 3, 1) + SUBSTRING(x.`p_int`, 5, 1)
    + SUBSTRING(x.`p_int`, 7, 1) + SUBSTRING(x.`p_int`, 9, 1) + SUBSTRING(x.`p_int`, 11, 1)
    + 3 * (SUBSTRING(x.`p_int`, 2, 1) + SUBSTRING(x.`p_int`, 4, 1) + SUBSTRING(x.`p_int`, 6, 1)
         + SUBSTRING(x.`p_int`, 8, 1) + SUBSTRING(x.`p_int`, 10, 1) + SUBSTRING(x.`p_int`, 12, 1)), 10), 10)),
  CONCAT(x.`p_gtin`, MOD(10 - MOD(
      SUBSTRING(x.`p_gtin`, 1, 1) + SUBSTRING(x.`p_gtin`, 3, 1) + SUBSTRING(x.`p_gtin`, 5, 1)
    + SUBSTRING(x.`p_gtin`, 7, 1) + SUBSTRING(x.`p_gtin`, 9, 1) + SUBSTRING(x.`p_gtin`, 11, 1)
    + 3 * (SUBSTRING(x.`p_gtin`, 2, 1) + SUBSTRING(x.`p_gtin`, 4, 1) + SUBSTRING(x.`p_gtin`, 6, 1)
         + SUBSTRING(x.`p_gtin`, 8, 1) + SUBSTRING(x.`p_gtin`, 10, 1) + SUBSTRING(x.`p_gtin`, 12, 1)), 10), 10)),
  CONCAT(x.`p_loja`, MOD(10 - MOD(
      SUBSTRING(x.`p_loja`, 1, 1) + SUBSTRING(x.`p_loja`, 3, 1) + SUBSTRING(x.`p_loja`, 5, 1)
    + SUBSTRING(x.`p_loja`, 7, 1) + SUBSTRING(x.`p_loja`, 9, 1) + SUBSTRING(x.`p_loja`, 11, 1)
    + 3 * (SUBSTRING(x.`p_loja`, 2, 1) + SUBSTRING(x.`p_loja`, 4, 1) + SUBSTRING(x.`p_loja`, 6, 1)
         + SUBSTRING(x.`p_loja`, 8, 1) + SUBSTRING(x.`p_loja`, 10, 1) + SUBSTRING(x.`p_loja`, 12, 1)), 10), 10)),
  TIMESTAMP(CURDATE() - INTERVAL MOD(x.`n` * 5, 90) DAY, '10:00:00'),
  CURDATE() - INTERVAL (365 + MOD(x.`n` * 3, 1000)) DAY,
  CURDATE() - INTERVAL MOD(x.`n` * 7, 365) DAY,
  CURDATE() - INTERVAL MOD(x.`n` * 7, 365) DAY
FROM (
  SELECT y.*,
         CONCAT(ELT(y.`k`,
           'ARMAÇÃO METAL', 'ARMAÇÃO TITÂNIO', 'ARMAÇÃO ACETATO', 'ARMAÇÃO TR90', 'ARMAÇÃO INFANTIL',
           'ÓCULOS DE SOL AVIADOR', 'ÓCULOS DE SOL ESPORTIVO', 'ÓCULOS DE SOL GATINHO', 'ÓCULOS DE SOL QUADRADO', 'ÓCULOS DE SOL REDONDO',
           'LENTE CR-39 1.50', 'LENTE POLICARBONATO 1.59', 'LENTE MULTIFOCAL 1.67', 'LENTE TRIVEX 1.53', 'LENTE ALTO ÍNDICE 1.74',
           'LENTE DE CONTATO MENSAL', 'LENTE DE CONTATO DIÁRIA', 'LENTE DE CONTATO TÓRICA', 'LENTE DE CONTATO COLORIDA', 'ESTOJO PARA LENTES',
           'ESTOJO RÍGIDO', 'ESTOJO FLEXÍVEL', 'CORDÃO PARA ÓCULOS', 'FLANELA MICROFIBRA', 'SPRAY LIMPA LENTES',
           'RELÓGIO DIGITAL', 'RELÓGIO ANALÓGICO', 'RELÓGIO INFANTIL', 'PULSEIRA DE RELÓGIO', 'RELÓGIO DE PAREDE',
           'ESCOVA DENTAL', 'FIO DENTAL', 'DESODORANTE ROLL-ON', 'PERFUME 100ML', 'CREME HIDRATANTE',
           'CANETA ESFEROGRÁFICA', 'CADERNO 96 FOLHAS', 'LÁPIS GRAFITE', 'BORRACHA BRANCA', 'AGENDA ANUAL'),
           ' ', y.`marca`, ' ', LEFT(y.`marca`, 2), LPAD(MOD(y.`n` * 7919, 100000), 5, '0'), ' ',
           ELT(y.`c`, 'PRETO', 'TARTARUGA', 'DOURADO', 'PRATA', 'GRAFITE', 'AZUL', 'VERMELHO', 'VERDE',
                      'ROSA', 'NUDE', 'VINHO', 'BRANCO', 'CINZA', 'MARROM', 'LILÁS', 'BRONZE', 'CRISTAL',
                      'AMARELO', 'LARANJA', 'BEGE', 'GRENÁ', 'CHUMBO', 'CARAMELO', 'TURQUESA', 'CORAL')) AS `descricao`,
         CONCAT(ELT(y.`g`, 'ARM', 'SOL', 'LEN', 'LCO', 'ACE', 'REL', 'PER', 'PAP'), '-',
                LPAD(MOD(y.`n` * 104729, 1000000), 6, '0')) AS `referencia`,
         ROUND(y.`custo` * (1 + 0.03) * (1 + IF(y.`st`, 0, 17) / 100) * (1 + y.`margem` / 100), 0) - 0.10 AS `preco`,
         LPAD(y.`n`, 12, '0') AS `p_int`,
         IF(MOD(y.`n`, 3) <> 0, CONCAT('7891', LPAD(MOD(y.`n` * 7919, 100000000), 8, '0')), NULL) AS `p_gtin`,
         IF(MOD(y.`n`, 4) = 0, CONCAT('2', LPAD(y.`n`, 11, '0')), NULL) AS `p_loja`
  FROM (
    SELECT z.*,
           1 + (z.`k` - 1) DIV 5 AS `g`,
           1 + ((z.`k` - 1) DIV 5) * 2 + MOD(z.`k`, 2) AS `sg`,
           ELT(1 + (z.`k` - 1) DIV 5, 1, 5, 2, 2, 3, 5, 6, 4) AS `f`,
           (z.`k` IN (34, 35, 36)) AS `st`,
           ELT(z.`b`, 'VIZZARI', 'KLAROS', 'LUMENTA', 'SOLAREZ', 'OCTAVIA', 'PRISMATTI', 'NITIDUS', 'TEMPORIS',
                      'AROMARE', 'DENTALIA', 'BELLOCCHI', 'ESCRIVA', 'BRUMARE', 'CIELLO', 'DORATTI', 'ESTELAR',
                      'FIORENZZA', 'HORIZONTA', 'IRIDAL', 'JAVARI', 'KORVENA', 'LUMIAR', 'MIRANTE', 'NORVIK',
                      'ORLANDI', 'PALMIRA', 'QUARTZO', 'RIVOLLI', 'SAVONA', 'TORRINI') AS `marca`,
           ROUND(ELT(1 + (z.`k` - 1) DIV 5, 45, 55, 30, 40, 6, 60, 12, 4) * (0.6 + MOD(z.`n` * 37, 81) / 100), 2) AS `custo`,
           60 + MOD(z.`n` * 11, 90) AS `margem`
    FROM (
      SELECT CAST(s.`seq` AS SIGNED) AS `n`,
             1 + MOD(s.`seq` * 7, 40) AS `k`,
             1 + MOD(s.`seq` * 13 + s.`seq` DIV 40, 30) AS `b`,
             1 + MOD(s.`seq` * 17 + s.`seq` DIV 30, 25) AS `c`
      FROM `seq_1_to_{PRODUCTS}` s
      WHERE s.`seq` BETWEEN 1 AND {PRODUCTS}
    ) z
  ) y
) x
ORDER BY x.`n`;

-- Narrow copy of the columns the movement lines repeat, so that the random
-- product look-ups below read a small table instead of produto itself.
DROP TEMPORARY TABLE IF EXISTS `bench_prod`;
CREATE TEMPORARY TABLE `bench_prod` (PRIMARY KEY (`controle`)) ENGINE=Aria
SELECT `controle`, `CodigoProduto`, `Descricao`, `Referencia`, `PrecoCusto`, `Preco`, `PrecoVenda`,
       `CodigoGrupo`, `Descricaogrupo`, `CodigoSubGrupo`, `CodigoGrife`, `DescricaoGrife`,
       `ncm`, `cest`, `cst`, `cfop`, `cson`
FROM `produto`;

-- ----------------------------------------------------------------------
-- Movements: line m (1..{MOVEMENTS}) is an incoming-note item when m is
-- odd and a sale item when m is even; eight lines per header, dates spread
-- over the last two years, about 1 % of the lines cancelled.
-- ----------------------------------------------------------------------
TRUNCATE TABLE `nota`;
INSERT INTO `nota`
  (`Codigonota`, `Notafiscal`, `Codigofornecedor`, `NomeFornecedor`, `CodigoFilial`, `Filial`, `Fechada`, `Tipo`,
   `aplicacao`, `usuario`, `pago`, `Data`, `dataentrada`, `hora`)
SELECT s.`seq`, CAST(100000 + s.`seq` AS CHAR), 1 + MOD(s.`seq`, 6),
       ELT(1 + MOD(s.`seq`, 6), 'DISTRIBUIDORA ÓPTICA HORIZONTE LTDA', 'LABORATÓRIO ÓPTICO MERIDIANO LTDA',
           'ATACADO CENTRO-SUL COMÉRCIO LTDA', 'PAPELARIA PENA BRANCA DISTRIBUIDORA LTDA',
           'IMPORTADORA LUZ DO LESTE LTDA', 'COSMÉTICOS SERRA AZUL LTDA'),
       1, 'LOJA CENTRO', '1', 'C', 'COMPRA', 'GERENTE', 'S',
       CURDATE() - INTERVAL MOD(s.`seq` * 31, 730) DAY, CURDATE() - INTERVAL MOD(s.`seq` * 31, 730) DAY, '09:30:00'
FROM `seq_1_to_{MOVEMENTS}` s
WHERE s.`seq` BETWEEN 1 AND CEILING(CEILING({MOVEMENTS} / 2) / 8) AND {PRODUCTS} > 0
ORDER BY s.`seq`;

TRUNCATE TABLE `itensnota`;
INSERT INTO `itensnota`
  (`Codigonota`, `codigoproduto`, `produto`, `descricao`, `referencia`, `qt`, `preco`, `precocusto`,
   `CodigoFornecedor`, `CodigoFilial`, `Filial`, `codigogrupo`, `grupo`, `codigosubgrupo`, `codigogrife`, `grife`,
   `ncm`, `cfop`, `un`, `notafiscal`, `fechada`, `usuario`, `Data`, `dataentrada`, `hora`, `NFCancelada`, `codigodevolucao`)
SELECT h.`Codigonota`, p.`CodigoProduto`, p.`Descricao`, LEFT(p.`Descricao`, 100), LEFT(p.`Referencia`, 25),
       1 + MOD(m.`i` * 7, 12), p.`PrecoCusto`, p.`PrecoCusto`,
       h.`Codigofornecedor`, 1, 'LOJA CENTRO', p.`CodigoGrupo`, p.`Descricaogrupo`, p.`CodigoSubGrupo`, p.`CodigoGrife`, p.`DescricaoGrife`,
       p.`ncm`, IF(p.`cest` IS NULL, '1102', '1403'), 'UN', h.`Notafiscal`, '1', 'GERENTE',
       h.`Data`, h.`Data`, h.`hora`, IF(MOD(m.`i`, 100) = 0, 'S', 'N'), 0
FROM (
  SELECT (CAST(s.`seq` AS SIGNED) + 1) DIV 2 AS `i`
  FROM `seq_1_to_{MOVEMENTS}_step_2` s
  WHERE s.`seq` BETWEEN 1 AND {MOVEMENTS} AND {PRODUCTS} > 0
) m
JOIN `nota` h ON h.`Codigonota` = 1 + (m.`i` - 1) DIV 8
JOIN `bench_prod` p ON p.`controle` = 1 + MOD(m.`i` * 7919, GREATEST({PRODUCTS}, 1))
ORDER BY m.`i`;

TRUNCATE TABLE `saida`;
INSERT INTO `saida`
  (`Codigonota`, `Notafiscal`, `Data`, `hora`, `Codigocliente`, `Cliente`, `CodigoFuncionario`, `Tipo`, `Fechada`, `Lancado`,
   `CodigoFilial`, `Filial`, `especie`, `usuario`)
SELECT s.`seq`, 500000 + s.`seq`, CURDATE() - INTERVAL MOD(s.`seq` * 29, 730) DAY,
       SEC_TO_TIME(32400 + MOD(s.`seq` * 1237, 32400)), 1, 'CONSUMIDOR FINAL', 1 + MOD(s.`seq`, 3), '1', '1', '1',
       1, 'LOJA CENTRO', ELT(1 + MOD(s.`seq`, 4), 'DINHEIRO', 'CARTAO', 'PIX', 'CARTAO DEBITO'), 'BALCAO'
FROM `seq_1_to_{MOVEMENTS}` s
WHERE s.`seq` BETWEEN 1 AND CEILING(FLOOR({MOVEMENTS} / 2) / 8) AND {PRODUCTS} > 0
ORDER BY s.`seq`;

TRUNCATE TABLE `itenssaida`;
INSERT INTO `itenssaida`
  (`Codigonota`, `codigoproduto`, `produto`, `Referencia`, `qt`, `preco`, `precoprazo`, `PrecoCusto`, `Custo`,
   `CodigoGrupo`, `Grupo`, `codigosubgrupo`, `CodigoGrife`, `Grife`, `codigofilial`, `filial`,
   `Codigocliente`, `Cliente`, `ncm`, `cst`, `cfop`, `csosn`, `Tipo`, `fechada`, `Data`, `Hora`, `NFCancelada`, `codigodevolucao`)
SELECT h.`Codigonota`, p.`CodigoProduto`, LEFT(p.`Descricao`, 100), LEFT(p.`Referencia`, 8),
       1 + MOD(m.`i`, 3), p.`Preco`, p.`PrecoVenda`, p.`PrecoCusto`, p.`PrecoCusto`,
       p.`CodigoGrupo`, p.`Descricaogrupo`, p.`CodigoSubGrupo`, p.`CodigoGrife`, p.`DescricaoGrife`, 1, 'LOJA CENTRO',
       1, 'CONSUMIDOR FINAL', LEFT(p.`ncm`, 8), p.`cst`, p.`cfop`, LEFT(p.`cson`, 4), '1', '1',
       h.`Data`, h.`hora`, IF(MOD(m.`i`, 100) = 0, 'S', 'N'), 0
FROM (
  SELECT CAST(s.`seq` AS SIGNED) DIV 2 AS `i`
  FROM `seq_2_to_{MOVEMENTS}_step_2` s
  WHERE s.`seq` BETWEEN 2 AND {MOVEMENTS} AND {PRODUCTS} > 0
) m
JOIN `saida` h ON h.`Codigonota` = 1 + (m.`i` - 1) DIV 8
JOIN `bench_prod` p ON p.`controle` = 1 + MOD(m.`i` * 104729, GREATEST({PRODUCTS}, 1))
ORDER BY m.`i`;

DROP TEMPORARY TABLE IF EXISTS `bench_prod`;
SET SESSION unique_checks = 1;
SET SESSION foreign_key_checks = 1;
