-- Ardeno: the demo product list, shared by demo.sql and demo_closings.sql.
--
-- Creates the session's temporary work tables demo_tpl, demo_marca and demo_prod;
-- scripts/load-demo.sh sends this file in the same session just before each of them.

SET NAMES utf8mb4;

-- ----------------------------------------------------------------------
-- Demo product list (work tables for this load only).
-- Product n (1..300) takes its kind from demo_tpl: kind = 1 + (n*11 mod 32),
-- then a brand, a variant and an extra from the kind's lists (model
-- number for frames, sunglasses and watches), so every value below
-- is a pure function of n. demo.sql and demo_closings.sql carry this same
-- block, so closings match the products; keep the two copies identical.
-- ----------------------------------------------------------------------
DROP TEMPORARY TABLE IF EXISTS `demo_tpl`;
CREATE TEMPORARY TABLE `demo_tpl` (
  `t` INT NOT NULL PRIMARY KEY,
  `descr` VARCHAR(60) NOT NULL,
  `variantes` VARCHAR(255) NOT NULL,
  `extras` VARCHAR(255) NOT NULL,
  `marcas` VARCHAR(20) NOT NULL,
  `grupo` INT NOT NULL,
  `subgrupo` INT NOT NULL,
  `fornecedor` INT NOT NULL,
  `ncm` VARCHAR(8) NOT NULL,
  `cest` VARCHAR(7) NULL,
  `origem` CHAR(1) NOT NULL,
  `custo` DOUBLE NOT NULL,
  `ipi` DOUBLE NOT NULL,
  `margem` DOUBLE NOT NULL,
  `ref` VARCHAR(3) NOT NULL,
  `modelo` TINYINT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
INSERT INTO `demo_tpl` VALUES
( 1, 'ARMAÇÃO METAL', 'DOURADO|PRATA|GRAFITE|PRETO FOSCO|BRONZE', '', '1|2|5', 1, 1, 1, '90031910', NULL, '0', 42.00, 5, 110, 'ARM', 1),
( 2, 'ARMAÇÃO TITÂNIO', 'GRAFITE|PRATA|AZUL MARINHO|CHAMPANHE', '', '2|5', 1, 1, 1, '90031910', NULL, '2', 95.00, 5, 100, 'ATI', 1),
( 3, 'ARMAÇÃO ACETATO', 'PRETO|TARTARUGA|VINHO|AZUL TRANSLÚCIDO|CRISTAL', '', '1|3|5', 1, 2, 1, '90031100', NULL, '0', 55.00, 5, 110, 'ACE', 1),
( 4, 'ARMAÇÃO TR90', 'PRETO|AZUL|VERMELHO|CINZA', '', '3|2', 1, 2, 5, '90031100', NULL, '2', 38.00, 5, 120, 'ATR', 1),
( 5, 'ARMAÇÃO INFANTIL FLEXÍVEL', 'ROSA|AZUL|VERDE|LILÁS|AMARELO', '', '3', 1, 3, 1, '90031100', NULL, '0', 28.00, 5, 120, 'AIN', 1),
( 6, 'ÓCULOS DE SOL AVIADOR', 'DOURADO LENTE VERDE|PRATA LENTE AZUL ESPELHADA|PRETO LENTE CINZA|DOURADO LENTE MARROM', '', '4|6', 2, 4, 5, '90041000', NULL, '2', 58.00, 10, 130, 'SAV', 1),
( 7, 'ÓCULOS DE SOL ESPORTIVO POLARIZADO', 'PRETO FOSCO|AZUL|BRANCO|VERMELHO', '', '4', 2, 4, 5, '90041000', NULL, '2', 49.00, 10, 140, 'SES', 1),
( 8, 'ÓCULOS DE SOL GATINHO', 'PRETO|TARTARUGA|NUDE|VINHO', '', '6|1', 2, 5, 5, '90041000', NULL, '2', 52.00, 10, 140, 'SGA', 1),
( 9, 'ÓCULOS DE SOL OVERSIZED', 'PRETO DEGRADÊ|TARTARUGA DEGRADÊ|BRANCO|MARROM', '', '6|4', 2, 5, 5, '90041000', NULL, '2', 63.00, 10, 130, 'SOV', 1),
(10, 'LENTE CR-39 1.50 VISÃO SIMPLES', 'INCOLOR|ANTIRREFLEXO|FOTOSSENSÍVEL|FILTRO AZUL', 'ESF -1,00|ESF -2,00|ESF +1,50|ESF -3,00', '7', 3, 6, 2, '90015000', NULL, '0', 16.00, 0, 150, 'LCR', 0),
(11, 'LENTE POLICARBONATO 1.59', 'INCOLOR|ANTIRREFLEXO|FILTRO AZUL|FOTOSSENSÍVEL', 'ESF -1,50|ESF -2,50|ESF +2,00', '7|2', 3, 6, 2, '90015000', NULL, '0', 42.00, 0, 130, 'LPC', 0),
(12, 'LENTE MULTIFOCAL 1.67', 'ANTIRREFLEXO|FOTOSSENSÍVEL|FILTRO AZUL', 'ADIÇÃO +1,50|ADIÇÃO +2,00|ADIÇÃO +2,50|ADIÇÃO +3,00', '7', 3, 7, 2, '90015000', NULL, '0', 155.00, 0, 110, 'LMF', 0),
(13, 'LENTE DE VIDRO CRISTAL', 'INCOLOR|ANTIRREFLEXO|VERDE G15', 'ESF -0,50|ESF -1,25|ESF +0,75|ESF +2,25', '7', 3, 6, 2, '90014000', NULL, '0', 22.00, 0, 150, 'LVC', 0),
(14, 'LENTE DE CONTATO MENSAL', 'ESFÉRICA CX 6|TÓRICA CX 6|COLORIDA MEL CX 2|COLORIDA AZUL CX 2', 'GRAU -1,00|GRAU -2,50|GRAU -4,00', '7|2', 4, 8, 2, '90013000', NULL, '2', 36.00, 0, 90, 'LCM', 0),
(15, 'LENTE DE CONTATO DIÁRIA', 'CX 30|CX 90', 'GRAU -0,75|GRAU -1,50|GRAU -2,25|GRAU -3,00|GRAU -4,50', '7', 4, 8, 2, '90013000', NULL, '2', 68.00, 0, 80, 'LCD', 0),
(16, 'ESTOJO PARA LENTES DE CONTATO', 'AZUL|ROSA|VERDE|TRANSPARENTE', 'LISO|COM ESPELHO|VIAGEM', '2|3', 4, 9, 3, '39269090', NULL, '0', 2.80, 0, 180, 'ELC', 0),
(17, 'ESTOJO RÍGIDO PARA ÓCULOS', 'PRETO|MARROM|AZUL MARINHO|ESTAMPADO', 'P|M|G', '1|5|3', 5, 10, 3, '39269090', NULL, '0', 7.50, 0, 160, 'EST', 0),
(18, 'CORDÃO PARA ÓCULOS', 'DOURADO|PRATEADO|MIÇANGAS|COURO', '60CM|70CM|80CM', '5|3', 5, 10, 3, '71171900', NULL, '0', 5.90, 0, 180, 'COR', 0),
(19, 'FLANELA DE MICROFIBRA', '15X15CM|18X18CM|ESTAMPADA', 'UNIDADE|PACOTE 3 UN|PACOTE 5 UN|PACOTE 10 UN', '2|7', 5, 11, 3, '63071000', NULL, '0', 1.90, 0, 200, 'FLA', 0),
(20, 'BINÓCULO', '8X21|10X25|10X50|12X42', 'COM ESTOJO|COMPACTO|EMBORRACHADO', '6|2', 5, 10, 5, '90051000', NULL, '2', 120.00, 10, 90, 'BIN', 0),
(21, 'RELÓGIO DIGITAL ESPORTIVO', 'PRETO|AZUL|VERMELHO|VERDE MILITAR', '', '8', 6, 12, 5, '91021200', NULL, '2', 44.00, 10, 120, 'RDE', 1),
(22, 'RELÓGIO ANALÓGICO CLÁSSICO', 'PULSEIRA DE COURO|PULSEIRA DE AÇO|MOSTRADOR AZUL|DOURADO', '', '8', 6, 13, 5, '91021100', NULL, '2', 79.00, 10, 110, 'RAC', 1),
(23, 'ESCOVA DENTAL', 'MACIA|MÉDIA|EXTRA MACIA|INFANTIL', 'UN|LEVE 3 PAGUE 2|CABO ERGONÔMICO', '10', 7, 14, 6, '96032100', NULL, '0', 3.90, 0, 90, 'ESC', 0),
(24, 'FIO DENTAL 50M', 'MENTA|SEM SABOR|COM FLÚOR', 'UN|KIT 2 UN|KIT 3 UN|ENCERADO', '10', 7, 14, 6, '33062000', NULL, '0', 3.20, 0, 90, 'FIO', 0),
(25, 'CREME DENTAL 90G', 'MENTA|HORTELÃ|BRANQUEADOR|SENSÍVEL', 'UN|KIT 2 UN|KIT 3 UN', '10', 7, 14, 6, '33061000', NULL, '0', 2.90, 0, 80, 'CRD', 0),
(26, 'DESODORANTE ROLL-ON 50ML', 'SEM PERFUME|FLORAL|AMADEIRADO|CÍTRICO', 'MASCULINO|FEMININO|UNISSEX', '9|11', 7, 14, 6, '33072010', NULL, '0', 5.80, 0, 90, 'DES', 0),
(27, 'PERFUME EAU DE PARFUM 100ML', 'FLORAL|AMADEIRADO|ORIENTAL|CÍTRICO', 'MASCULINO|FEMININO|UNISSEX', '9|11', 7, 15, 6, '33030010', '2000700', '0', 85.00, 0, 110, 'PRF', 0),
(28, 'COLÔNIA 120ML', 'LAVANDA|ERVA-DOCE|FRUTAS VERMELHAS|ALGODÃO', 'INFANTIL|ADULTO|REFIL', '9', 7, 15, 6, '33030020', '2000800', '0', 32.00, 0, 110, 'COL', 0),
(29, 'BATOM MATTE', 'VERMELHO|NUDE|ROSA|VINHO|CORAL', 'LÍQUIDO|BALA', '11', 7, 15, 6, '33041000', '2000900', '0', 11.00, 0, 120, 'BAT', 0),
(30, 'CREME HIDRATANTE FACIAL 50G', 'PELE SECA|PELE OLEOSA|FPS 30|ANTISSINAIS', 'DIA|NOITE|VEGANO', '11|9', 7, 15, 6, '33049910', '2001400', '0', 17.00, 0, 110, 'HID', 0),
(31, 'CANETA ESFEROGRÁFICA', 'AZUL|PRETA|VERMELHA|KIT 4 CORES', 'PONTA FINA|PONTA MÉDIA|PONTA GROSSA', '12', 8, 16, 4, '96081000', '1902700', '0', 1.10, 0, 150, 'CAN', 0),
(32, 'CADERNO UNIVERSITÁRIO 96 FOLHAS', 'CAPA DURA|ESPIRAL|10 MATÉRIAS|PAUTADO', 'CAPA AZUL|CAPA PRETA|CAPA ESTAMPADA', '12', 8, 16, 4, '48202000', NULL, '0', 8.50, 0, 100, 'CAD', 0);

DROP TEMPORARY TABLE IF EXISTS `demo_marca`;
CREATE TEMPORARY TABLE `demo_marca` (
  `m` INT NOT NULL PRIMARY KEY,
  `nome` VARCHAR(20) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
INSERT INTO `demo_marca` VALUES
(1, 'VIZZARI'), (2, 'KLAROS'), (3, 'LUMENTA'), (4, 'SOLAREZ'), (5, 'OCTAVIA'), (6, 'PRISMATTI'),
(7, 'NITIDUS'), (8, 'TEMPORIS'), (9, 'AROMARE'), (10, 'DENTALIA'), (11, 'BELLOCCHI'), (12, 'ESCRIVA');

-- One row per demo product with everything the inserts need.
DROP TEMPORARY TABLE IF EXISTS `demo_prod`;
CREATE TEMPORARY TABLE `demo_prod` ENGINE=InnoDB
SELECT
  x.`n`, x.`t`, x.`marca`, m.`nome` AS `marca_nome`, x.`variante`,
  CAST(CONCAT(tp.`descr`, ' ', m.`nome`,
              IF(tp.`modelo` = 1, CONCAT(' ', LEFT(m.`nome`, 2), 1000 + x.`n`), ''),
              ' ', x.`variante`, IF(x.`extra` = '', '', CONCAT(' ', x.`extra`))) AS CHAR(120)) AS `descricao`,
  CONCAT(tp.`ref`, '-', 1000 + x.`n`) AS `referencia`,
  tp.`grupo`, tp.`subgrupo`, tp.`fornecedor`, tp.`ncm`, tp.`cest`, tp.`origem`,
  tp.`ipi`, tp.`margem`,
  ROUND(tp.`custo` * (1 + MOD(x.`n` * 37, 41) / 100), 2) AS `custo`,
  CAST('00' AS CHAR(2)) AS `codprodtipo`,
  CASE WHEN MOD(x.`n`, 19) = 0 THEN 0
       WHEN MOD(x.`n`, 47) = 0 THEN -1
       ELSE 1 + MOD(x.`n` * 13, 37) END AS `quantidade`
FROM (
  SELECT s.`seq` AS `n`, tp.`t`,
         CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(tp.`marcas`, '|',
              1 + MOD(s.`seq` DIV 32 + s.`seq`, 1 + LENGTH(tp.`marcas`) - LENGTH(REPLACE(tp.`marcas`, '|', '')))), '|', -1) AS UNSIGNED) AS `marca`,
         SUBSTRING_INDEX(SUBSTRING_INDEX(tp.`variantes`, '|', 1 + MOD(s.`seq` DIV 32, tp.`nv`)), '|', -1) AS `variante`,
         SUBSTRING_INDEX(SUBSTRING_INDEX(tp.`extras`, '|', 1 + MOD(s.`seq` DIV 32 DIV tp.`nv`, tp.`ne`)), '|', -1) AS `extra`
  FROM `seq_1_to_300` s
  JOIN (SELECT `t`, `marcas`, `variantes`, `extras`,
               1 + LENGTH(`variantes`) - LENGTH(REPLACE(`variantes`, '|', '')) AS `nv`,
               1 + LENGTH(`extras`) - LENGTH(REPLACE(`extras`, '|', '')) AS `ne`
        FROM `demo_tpl`) tp ON tp.`t` = 1 + MOD(s.`seq` * 11, 32)
) x
JOIN `demo_tpl` tp ON tp.`t` = x.`t`
JOIN `demo_marca` m ON m.`m` = x.`marca`;
ALTER TABLE `demo_prod` ADD PRIMARY KEY (`n`);

-- Products 299 and 300 are finished products (kind "04") assembled from
-- other products; their technical sheets are in demo.sql.
UPDATE `demo_prod` SET
  `descricao` = 'ÓCULOS DE GRAU MONTADO VIZZARI METAL LENTE CR-39 ANTIRREFLEXO',
  `referencia` = 'OGM-1299', `grupo` = 1, `subgrupo` = 17, `fornecedor` = 0,
  `ncm` = '90049010', `cest` = NULL, `origem` = '0', `ipi` = 0, `margem` = 80,
  `custo` = 120.00, `codprodtipo` = '04', `quantidade` = 2, `marca` = 1, `marca_nome` = 'VIZZARI'
WHERE `n` = 299;
UPDATE `demo_prod` SET
  `descricao` = 'KIT PRESENTE ÓCULOS DE SOL SOLAREZ COM ESTOJO E FLANELA',
  `referencia` = 'KIT-1300', `grupo` = 2, `subgrupo` = 4, `fornecedor` = 0,
  `ncm` = '90041000', `cest` = NULL, `origem` = '2', `ipi` = 0, `margem` = 90,
  `custo` = 80.00, `codprodtipo` = '04', `quantidade` = 3, `marca` = 4, `marca_nome` = 'SOLAREZ'
WHERE `n` = 300;

-- Prices by the same steps as the product form's suggested price: cost
-- with IPI, then freight (3 %), ICMS (17 %, none under tax substitution)
-- and margin, each on the running total; the cash price is rounded to end
-- in ,90 and the instalment price is 10 % above it.
ALTER TABLE `demo_prod`
  ADD COLUMN `frete` DOUBLE NULL, ADD COLUMN `icms` DOUBLE NULL,
  ADD COLUMN `mcompras` DOUBLE NULL, ADD COLUMN `preco` DOUBLE NULL,
  ADD COLUMN `precovenda` DOUBLE NULL;
UPDATE `demo_prod` SET
  `frete` = 3,
  `icms` = IF(`cest` IS NULL, 17, 0),
  `mcompras` = `custo` * (1 + `ipi` / 100);
UPDATE `demo_prod` SET
  `preco` = GREATEST(ROUND(`mcompras` * (1 + `frete` / 100) * (1 + `icms` / 100) * (1 + `margem` / 100), 0) - 0.10, 0.90);
UPDATE `demo_prod` SET `precovenda` = ROUND(`preco` * 1.10, 2);
