-- Ardeno: stock-closings database schema.
--
-- Periodic stock closings, the work table of the stock position and the
-- transfer number counter. Loading this file drops and recreates these
-- tables.

SET NAMES utf8mb4;

-- Stock closings: one row per product and closing (read only for Ardeno).
DROP TABLE IF EXISTS `estoque`;
CREATE TABLE `estoque` (
  `Controle` INT NOT NULL AUTO_INCREMENT,
  `Codigoproduto` DOUBLE NULL DEFAULT NULL,
  `Quantidade` DOUBLE NULL DEFAULT NULL,
  `codigofilial` DOUBLE NULL DEFAULT NULL,
  `custo` DOUBLE NULL DEFAULT NULL,
  `preco` DOUBLE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `Fechada` VARCHAR(3) NULL DEFAULT NULL,
  `descricao` VARCHAR(100) NULL DEFAULT NULL,
  `Hora` TIME NULL DEFAULT NULL,
  PRIMARY KEY (`Controle`),
  KEY `idx_estoque_codigoproduto` (`Codigoproduto`, `Data`),
  KEY `idx_estoque_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Stock position work table: emptied with TRUNCATE and refilled on each
-- computation.
DROP TABLE IF EXISTS `virtualestoque`;
CREATE TABLE `virtualestoque` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `codigo` DOUBLE NULL DEFAULT NULL,
  `qtentradas` DOUBLE NULL DEFAULT NULL,
  `qtsaidas` DOUBLE NULL DEFAULT NULL,
  `quantidade` DOUBLE NULL DEFAULT NULL,
  `quantestoque` DOUBLE NULL DEFAULT NULL,
  `custo` DOUBLE NULL DEFAULT NULL,
  `codigogrupo` DOUBLE NULL DEFAULT NULL,
  `descricao` VARCHAR(50) NULL DEFAULT NULL,
  `ncm` VARCHAR(8) NULL DEFAULT NULL,
  `un` VARCHAR(2) NULL DEFAULT NULL,
  `tipo` VARCHAR(1) NULL DEFAULT NULL,
  `cest` VARCHAR(10) NULL DEFAULT NULL,
  `cst` VARCHAR(4) NULL DEFAULT NULL,
  `cfop` VARCHAR(4) NULL DEFAULT NULL,
  `csosn` VARCHAR(4) NULL DEFAULT NULL,
  `cofins` VARCHAR(4) NULL DEFAULT NULL,
  `pis` VARCHAR(4) NULL DEFAULT NULL,
  `Icmspago` VARCHAR(4) NULL DEFAULT NULL,
  `OrigemMercadoria` VARCHAR(4) NULL DEFAULT NULL,
  `CSTICMS` VARCHAR(4) NULL DEFAULT NULL,
  `CSOSNICMS` VARCHAR(4) NULL DEFAULT NULL,
  `datareferencia` DATE NULL DEFAULT NULL,
  `datacricao` DATE NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_virtualestoque_codigo` (`codigo`),
  KEY `idx_virtualestoque_descricao` (`descricao`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Transfer number counter: each new transfer appends a row and takes the
-- generated codigonota as its number.
DROP TABLE IF EXISTS `numerotransferencia`;
CREATE TABLE `numerotransferencia` (
  `codigonota` BIGINT NOT NULL AUTO_INCREMENT,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`codigonota`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
