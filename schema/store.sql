-- Ardeno: store database schema.
--
-- Product master data, stock movements and their documents, catalogue and
-- fiscal code tables, users, store settings and the stock change log.
-- Loading this file drops and recreates every table it defines, so it
-- gives a fresh, empty schema.
--
-- Conventions: codes, quantities, prices and percentages are DOUBLE;
-- text columns are VARCHAR (a few rarely used produto columns are TEXT,
-- see there); every column except the row key is nullable.
-- Table names are lower case (the server runs with lower_case_table_names=1);
-- column names keep the suite's spelling.
--
-- `produtosexcluidos` is not defined here: the program creates it itself.

SET NAMES utf8mb4;

-- ======================================================================
-- Product master data
-- ======================================================================

-- Product master data: one row per product.
-- controle is the row key; CodigoProduto is the product code every other
-- table refers to (a new product gets CodigoProduto = controle).
-- With utf8mb4 the full set of VARCHAR columns would exceed InnoDB's
-- 8126-byte worst-case row size, so the rarely used descriptive columns
-- (vehicle data, optical prescription and measures, Completo,
-- CodTipoProduto, descricaoncm, descricaoalq, fabricante, tratamento,
-- linha) are TEXT; they read and write as strings like the others.
DROP TABLE IF EXISTS `produto`;
CREATE TABLE `produto` (
  `controle` INT NOT NULL AUTO_INCREMENT,
  `CodigoProduto` DOUBLE NULL DEFAULT NULL,
  `CodigoAntigo` VARCHAR(10) NULL DEFAULT NULL,
  `codigoquelvo` VARCHAR(10) NULL DEFAULT NULL,
  `codbarra` VARCHAR(15) NULL DEFAULT NULL,
  `codbarratrib` VARCHAR(15) NULL DEFAULT NULL,
  `codbarrainterno` VARCHAR(15) NULL DEFAULT NULL,
  `codbarratributario` VARCHAR(15) NULL DEFAULT NULL,
  `codbar` VARCHAR(13) NULL DEFAULT NULL,
  `Referencia` VARCHAR(50) NULL DEFAULT NULL,
  `reffornec` VARCHAR(50) NULL DEFAULT NULL,
  `CODBALANCA` INT NULL DEFAULT NULL,
  `balanca` VARCHAR(1) NULL DEFAULT NULL,
  `Descricao` VARCHAR(120) NULL DEFAULT NULL,
  `descri` VARCHAR(30) NULL DEFAULT NULL,
  `descri1` VARCHAR(30) NULL DEFAULT NULL,
  `descricaotabela` VARCHAR(100) NULL DEFAULT NULL,
  `Completo` TEXT NULL DEFAULT NULL,
  `Aplicacao` LONGTEXT NULL DEFAULT NULL,
  `Obs` LONGTEXT NULL DEFAULT NULL,
  `CodigoGrupo` DOUBLE NULL DEFAULT NULL,
  `Descricaogrupo` VARCHAR(50) NULL DEFAULT NULL,
  `Grupo` VARCHAR(50) NULL DEFAULT NULL,
  `CodigoSubGrupo` DOUBLE NULL DEFAULT NULL,
  `DescricaosubGrupo` VARCHAR(50) NULL DEFAULT NULL,
  `SubGrupo` VARCHAR(50) NULL DEFAULT NULL,
  `CodigoGrife` DOUBLE NULL DEFAULT NULL,
  `DescricaoGrife` VARCHAR(50) NULL DEFAULT NULL,
  `CodigoFornecedor` DOUBLE NULL DEFAULT NULL,
  `NomeFornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `Fornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `DescricaoFornecedor` VARCHAR(100) NULL DEFAULT NULL,
  `un` VARCHAR(6) NULL DEFAULT NULL,
  `UNIDADE` VARCHAR(6) NULL DEFAULT NULL,
  `UnI_peso` VARCHAR(1) NULL DEFAULT NULL,
  `TipoProduto` VARCHAR(1) NULL DEFAULT NULL,
  `TIPO` VARCHAR(1) NULL DEFAULT NULL,
  `codprodtipo` VARCHAR(2) NULL DEFAULT NULL,
  `descrprodtipo` VARCHAR(30) NULL DEFAULT NULL,
  `CodTipoProduto` TEXT NULL DEFAULT NULL,
  `classe` VARCHAR(6) NULL DEFAULT NULL,
  `codigoclasse` DOUBLE NULL DEFAULT NULL,
  `setor` VARCHAR(12) NULL DEFAULT NULL,
  `Ativo` VARCHAR(1) NULL DEFAULT NULL,
  `os` VARCHAR(1) NULL DEFAULT NULL,
  `TemGarantia` VARCHAR(1) NULL DEFAULT NULL,
  `Copiado` VARCHAR(1) NULL DEFAULT NULL,
  `verificado` VARCHAR(1) NULL DEFAULT NULL,
  `rastreabilidade` VARCHAR(1) NULL DEFAULT NULL,
  `validade` INT NULL DEFAULT NULL,
  `Foto` LONGBLOB NULL DEFAULT NULL,
  `F4` VARCHAR(255) NULL DEFAULT NULL,
  `F5` DOUBLE NULL DEFAULT NULL,
  `F6` VARCHAR(255) NULL DEFAULT NULL,
  `F8` VARCHAR(255) NULL DEFAULT NULL,
  `PrecoCusto` DOUBLE NULL DEFAULT NULL,
  `PrecoCompra` DOUBLE NULL DEFAULT NULL,
  `PrecoVenda` DOUBLE NULL DEFAULT NULL,
  `Preco` DOUBLE NULL DEFAULT NULL,
  `PrecoVista` DOUBLE NULL DEFAULT NULL,
  `Precoatacado` DOUBLE NULL DEFAULT NULL,
  `PrecoMinino` DOUBLE NULL DEFAULT NULL,
  `custoatual` DOUBLE NULL DEFAULT NULL,
  `custonovo` DOUBLE NULL DEFAULT NULL,
  `Customedio` DOUBLE NULL DEFAULT NULL,
  `CustoTotalNF` DOUBLE NULL DEFAULT NULL,
  `OutrosCustosNF` DOUBLE NULL DEFAULT NULL,
  `valorcomipi` DOUBLE NULL DEFAULT NULL,
  `valorcomipi01` DOUBLE NULL DEFAULT NULL,
  `compraipifrete` DOUBLE NULL DEFAULT NULL,
  `CompraDesc` DOUBLE NULL DEFAULT NULL,
  `Frete` DOUBLE NULL DEFAULT NULL,
  `Desc_pro` DOUBLE NULL DEFAULT NULL,
  `DescontoUnit` DOUBLE NULL DEFAULT NULL,
  `desconto` DOUBLE NULL DEFAULT NULL,
  `subst` DOUBLE NULL DEFAULT NULL,
  `valoricms` DOUBLE NULL DEFAULT NULL,
  `valorsubst` DOUBLE NULL DEFAULT NULL,
  `valorreajpro` DOUBLE NULL DEFAULT NULL,
  `bPercIPItPrd` DOUBLE NULL DEFAULT NULL,
  `bPercICMStPrd` DOUBLE NULL DEFAULT NULL,
  `bPercFretetPrd` DOUBLE NULL DEFAULT NULL,
  `bPercDivtPrd` DOUBLE NULL DEFAULT NULL,
  `bPercReajtPrd` DOUBLE NULL DEFAULT NULL,
  `bPercDivPrazoPrd` DOUBLE NULL DEFAULT NULL,
  `PercMargemAVista` DOUBLE NULL DEFAULT NULL,
  `PercMargemAPrazo` DOUBLE NULL DEFAULT NULL,
  `markup` DOUBLE NULL DEFAULT NULL,
  `margeminversa` DOUBLE NULL DEFAULT NULL,
  `comissao` DOUBLE NULL DEFAULT NULL,
  `Fator` DOUBLE NULL DEFAULT NULL,
  `PercSeguro` DOUBLE NULL DEFAULT NULL,
  `PercOutro` DOUBLE NULL DEFAULT NULL,
  `cPRECOCOMPRA` DOUBLE NULL DEFAULT NULL,
  `cICMS` DOUBLE NULL DEFAULT NULL,
  `cICMSST` DOUBLE NULL DEFAULT NULL,
  `cPIS` DOUBLE NULL DEFAULT NULL,
  `cPISST` DOUBLE NULL DEFAULT NULL,
  `cCOFINS` DOUBLE NULL DEFAULT NULL,
  `cCOFINSST` DOUBLE NULL DEFAULT NULL,
  `cFRETE` DOUBLE NULL DEFAULT NULL,
  `cIPI` DOUBLE NULL DEFAULT NULL,
  `precoreajustadovenda` DOUBLE NULL DEFAULT NULL,
  `precoreajustado` DOUBLE NULL DEFAULT NULL,
  `percentualreajustegrife` DOUBLE NULL DEFAULT NULL,
  `PRESES_PRO` DOUBLE NULL DEFAULT NULL,
  `UltEntrada` DOUBLE NULL DEFAULT NULL,
  `preconaofiscal` DOUBLE NULL DEFAULT NULL,
  `precovendanaofiscal` DOUBLE NULL DEFAULT NULL,
  `precocustonaofiscal` DOUBLE NULL DEFAULT NULL,
  `precocompranaofiscal` DOUBLE NULL DEFAULT NULL,
  `custoatualnaofiscal` DOUBLE NULL DEFAULT NULL,
  `promocao` VARCHAR(1) NULL DEFAULT NULL,
  `precopromocao` DOUBLE NULL DEFAULT NULL,
  `precopromocaoprazo` DOUBLE NULL DEFAULT NULL,
  `quantpromocao` DOUBLE NULL DEFAULT NULL,
  `promocaoperc` DOUBLE NULL DEFAULT NULL,
  `bCodPromocao` SMALLINT NULL DEFAULT NULL,
  `CodigoPromocao` INT NULL DEFAULT NULL,
  `DescrPromocao` VARCHAR(100) NULL DEFAULT NULL,
  `Quantidade` DOUBLE NULL DEFAULT NULL,
  `quantidadenaofiscal` DOUBLE NULL DEFAULT NULL,
  `Qfiscal` DOUBLE NULL DEFAULT NULL,
  `Estminimo` DOUBLE NULL DEFAULT NULL,
  `QtMinima` DOUBLE NULL DEFAULT NULL,
  `estoquemaximo` DOUBLE NULL DEFAULT NULL,
  `IEstMAximoTprd` DOUBLE NULL DEFAULT NULL,
  `bControlaEstoquetPrd` SMALLINT NULL DEFAULT NULL,
  `EstoqueAnterior` DOUBLE NULL DEFAULT NULL,
  `quantidadeanterior` DOUBLE NULL DEFAULT NULL,
  `quantidade_antiga` DOUBLE NULL DEFAULT NULL,
  `quantidade260520` DOUBLE NULL DEFAULT NULL,
  `estoque` DOUBLE NULL DEFAULT NULL,
  `QuantEmbalagemVenda` DOUBLE NULL DEFAULT NULL,
  `QuantEmbalegemVenda` DOUBLE NULL DEFAULT NULL,
  `QuantUnitVenda` DOUBLE NULL DEFAULT NULL,
  `prateleira` VARCHAR(4) NULL DEFAULT NULL,
  `escaninho` VARCHAR(4) NULL DEFAULT NULL,
  `gaveta` VARCHAR(4) NULL DEFAULT NULL,
  `balcao` VARCHAR(4) NULL DEFAULT NULL,
  `gancho` VARCHAR(4) NULL DEFAULT NULL,
  `painel` VARCHAR(4) NULL DEFAULT NULL,
  `ncm` VARCHAR(15) NULL DEFAULT NULL,
  `descricaoncm` TEXT NULL DEFAULT NULL,
  `cest` VARCHAR(15) NULL DEFAULT NULL,
  `cst` VARCHAR(4) NULL DEFAULT NULL,
  `cson` VARCHAR(50) NULL DEFAULT NULL,
  `cfop` VARCHAR(4) NULL DEFAULT NULL,
  `CSTICMS` VARCHAR(2) NULL DEFAULT NULL,
  `CSOSNICMS` VARCHAR(3) NULL DEFAULT NULL,
  `OrigemMercadoria` VARCHAR(1) NULL DEFAULT NULL,
  `IPI` VARCHAR(2) NULL DEFAULT NULL,
  `PIS` VARCHAR(5) NULL DEFAULT NULL,
  `COFINS` VARCHAR(5) NULL DEFAULT NULL,
  `codalq` VARCHAR(10) NULL DEFAULT NULL,
  `desalq` DOUBLE NULL DEFAULT NULL,
  `descricaoalq` TEXT NULL DEFAULT NULL,
  `codaliqfe` VARCHAR(2) NULL DEFAULT NULL,
  `icmecf` VARCHAR(3) NULL DEFAULT NULL,
  `icmecfvelho` VARCHAR(3) NULL DEFAULT NULL,
  `icmspago` VARCHAR(1) NULL DEFAULT NULL,
  `mva` DOUBLE NULL DEFAULT NULL,
  `percentualcofins` DOUBLE NULL DEFAULT NULL,
  `percentualpis` DOUBLE NULL DEFAULT NULL,
  `percentualipi` DOUBLE NULL DEFAULT NULL,
  `percentualcofinsst` DOUBLE NULL DEFAULT NULL,
  `percentualpisst` DOUBLE NULL DEFAULT NULL,
  `PercBCICMS` DOUBLE NULL DEFAULT NULL,
  `PercICMS` DOUBLE NULL DEFAULT NULL,
  `PercBCICMSST` DOUBLE NULL DEFAULT NULL,
  `PercICMSST` DOUBLE NULL DEFAULT NULL,
  `PercBCICMSSTRet` DOUBLE NULL DEFAULT NULL,
  `PercICMSSTRet` DOUBLE NULL DEFAULT NULL,
  `PercBCFCP` DOUBLE NULL DEFAULT NULL,
  `PercFCP` DOUBLE NULL DEFAULT NULL,
  `PercBCFCPST` DOUBLE NULL DEFAULT NULL,
  `PercFCPST` DOUBLE NULL DEFAULT NULL,
  `PercBCFCPSTRet` DOUBLE NULL DEFAULT NULL,
  `PercFCPSTRet` DOUBLE NULL DEFAULT NULL,
  `pRedBC` DOUBLE NULL DEFAULT NULL,
  `vICMSDeson` DOUBLE NULL DEFAULT NULL,
  `motDesICMS` INT NULL DEFAULT NULL,
  `vIPI` DOUBLE NULL DEFAULT NULL,
  `vFCP` DOUBLE NULL DEFAULT NULL,
  `PercPIS` DOUBLE NULL DEFAULT NULL,
  `PercPISST` DOUBLE NULL DEFAULT NULL,
  `PercCOFINS` DOUBLE NULL DEFAULT NULL,
  `PercCOFINSST` DOUBLE NULL DEFAULT NULL,
  `Codigo_Beneficio_Fiscal` VARCHAR(8) NULL DEFAULT NULL,
  `cBenef` VARCHAR(8) NULL DEFAULT NULL,
  `NaturezaReceitaPIS` VARCHAR(3) NULL DEFAULT NULL,
  `ICMSSubstituto` DOUBLE NULL DEFAULT NULL,
  `valoricmsst` DOUBLE NULL DEFAULT NULL,
  `valoricmsstdcp` DOUBLE NULL DEFAULT NULL,
  `vBCSTRet` DOUBLE NULL DEFAULT NULL,
  `vICMSSTRet` DOUBLE NULL DEFAULT NULL,
  `vBCEfet` DOUBLE NULL DEFAULT NULL,
  `pICMSEfet` DOUBLE NULL DEFAULT NULL,
  `vICMSEfet` DOUBLE NULL DEFAULT NULL,
  `pRedBCEfet` DOUBLE NULL DEFAULT NULL,
  `ALIQ_GLP` DOUBLE NULL DEFAULT NULL,
  `ALIQ_GNN` DOUBLE NULL DEFAULT NULL,
  `ALIQ_GNI` DOUBLE NULL DEFAULT NULL,
  `VL_PART` DOUBLE NULL DEFAULT NULL,
  `ALIQ_ADREMICMS` DOUBLE NULL DEFAULT NULL,
  `ALIQ_ADREMICMSRETEN` DOUBLE NULL DEFAULT NULL,
  `ALIQ_ADREMICMSRET` DOUBLE NULL DEFAULT NULL,
  `ALIQ_ICMS_MONO_DIF` DOUBLE NULL DEFAULT NULL,
  `ALIQ_adRemICMSRed` DOUBLE NULL DEFAULT NULL,
  `MOTIVO_ADREMICMSRED` INT NULL DEFAULT NULL,
  `ALIQ_ICMS_EFET` DOUBLE NULL DEFAULT NULL,
  `ALIQ_RED_ICMS_EFET` DOUBLE NULL DEFAULT NULL,
  `enviarfiscal` VARCHAR(1) NULL DEFAULT NULL,
  `enviafiscal` VARCHAR(1) NULL DEFAULT NULL,
  `enviafsical` VARCHAR(1) NULL DEFAULT NULL,
  `enviarfsical` VARCHAR(1) NULL DEFAULT NULL,
  `CodANP` VARCHAR(9) NULL DEFAULT NULL,
  `DescrProdANP` VARCHAR(120) NULL DEFAULT NULL,
  `Codif` VARCHAR(21) NULL DEFAULT NULL,
  `QuantCombTempAmb` DOUBLE NULL DEFAULT NULL,
  `CIDEAliq` DOUBLE NULL DEFAULT NULL,
  `ICMSCombAliq` DOUBLE NULL DEFAULT NULL,
  `ICMSCombAliqST` DOUBLE NULL DEFAULT NULL,
  `ICMSInterAliq` DOUBLE NULL DEFAULT NULL,
  `ICMSConsAliq` DOUBLE NULL DEFAULT NULL,
  `UFConsumo` VARCHAR(2) NULL DEFAULT NULL,
  `ICMSDestAliqST` DOUBLE NULL DEFAULT NULL,
  `CodigoANVISA` VARCHAR(100) NULL DEFAULT NULL,
  `ValorPMC` DOUBLE NULL DEFAULT NULL,
  `tpOp` TEXT NULL DEFAULT NULL,
  `chassi` TEXT NULL DEFAULT NULL,
  `cCor` TEXT NULL DEFAULT NULL,
  `xCor` TEXT NULL DEFAULT NULL,
  `pot` TEXT NULL DEFAULT NULL,
  `cilin` TEXT NULL DEFAULT NULL,
  `pesoL` TEXT NULL DEFAULT NULL,
  `pesoB` TEXT NULL DEFAULT NULL,
  `nSerie` TEXT NULL DEFAULT NULL,
  `tpComb` TEXT NULL DEFAULT NULL,
  `nMotor` TEXT NULL DEFAULT NULL,
  `CMT` TEXT NULL DEFAULT NULL,
  `dist` TEXT NULL DEFAULT NULL,
  `anoMod` INT NULL DEFAULT NULL,
  `anoFab` INT NULL DEFAULT NULL,
  `tpPint` TEXT NULL DEFAULT NULL,
  `tpVeic` INT NULL DEFAULT NULL,
  `espVeic` INT NULL DEFAULT NULL,
  `VIN` TEXT NULL DEFAULT NULL,
  `condVeic` TEXT NULL DEFAULT NULL,
  `cMod` TEXT NULL DEFAULT NULL,
  `cCorDENATRAN` TEXT NULL DEFAULT NULL,
  `lota` INT NULL DEFAULT NULL,
  `tpRest` INT NULL DEFAULT NULL,
  `receita` TEXT NULL DEFAULT NULL,
  `receita01` TEXT NULL DEFAULT NULL,
  `receita02` TEXT NULL DEFAULT NULL,
  `receita03` TEXT NULL DEFAULT NULL,
  `receita04` TEXT NULL DEFAULT NULL,
  `altura` TEXT NULL DEFAULT NULL,
  `altura01` TEXT NULL DEFAULT NULL,
  `diametro` TEXT NULL DEFAULT NULL,
  `diametro01` TEXT NULL DEFAULT NULL,
  `diametro02` TEXT NULL DEFAULT NULL,
  `diametro03` TEXT NULL DEFAULT NULL,
  `diametro04` TEXT NULL DEFAULT NULL,
  `codigofabricante` DOUBLE NULL DEFAULT NULL,
  `fabricante` TEXT NULL DEFAULT NULL,
  `cor` VARCHAR(20) NULL DEFAULT NULL,
  `tamanho` VARCHAR(4) NULL DEFAULT NULL,
  `TAMANHO_COR` VARCHAR(15) NULL DEFAULT NULL,
  `codigotratamento` DOUBLE NULL DEFAULT NULL,
  `tratamento` TEXT NULL DEFAULT NULL,
  `codigolinha` DOUBLE NULL DEFAULT NULL,
  `linha` TEXT NULL DEFAULT NULL,
  `numerolinha` VARCHAR(2) NULL DEFAULT NULL,
  `codigofilial` DOUBLE NULL DEFAULT NULL,
  `filial` VARCHAR(50) NULL DEFAULT NULL,
  `codfil` DOUBLE NULL DEFAULT NULL,
  `DataProcessamento` DATETIME NULL DEFAULT NULL,
  `datalancamento` DATE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `DataEntrada` DATE NULL DEFAULT NULL,
  `DTULTE_PRO` DATE NULL DEFAULT NULL,
  `datauniao` DATE NULL DEFAULT NULL,
  `horaauniao` TIME NULL DEFAULT NULL,
  `dataimportado` DATE NULL DEFAULT NULL,
  `horaimportado` TIME NULL DEFAULT NULL,
  `foiimportado` VARCHAR(1) NULL DEFAULT NULL,
  `notafiscalimportado` VARCHAR(15) NULL DEFAULT NULL,
  `Notafiscal` VARCHAR(20) NULL DEFAULT NULL,
  `histgtin` LONGTEXT NULL DEFAULT NULL,
  PRIMARY KEY (`controle`),
  KEY `idx_produto_codigoproduto` (`CodigoProduto`),
  KEY `idx_produto_descricao` (`Descricao`(50)),
  KEY `idx_produto_codbarra` (`codbarra`),
  KEY `idx_produto_codbarratrib` (`codbarratrib`),
  KEY `idx_produto_codbarrainterno` (`codbarrainterno`),
  KEY `idx_produto_referencia` (`Referencia`),
  KEY `idx_produto_codigogrupo` (`CodigoGrupo`),
  KEY `idx_produto_codigosubgrupo` (`CodigoSubGrupo`),
  KEY `idx_produto_codigogrife` (`CodigoGrife`),
  KEY `idx_produto_codigofornecedor` (`CodigoFornecedor`),
  KEY `idx_produto_tipoproduto` (`TipoProduto`),
  KEY `idx_produto_ativo` (`Ativo`),
  KEY `idx_produto_codprodtipo` (`codprodtipo`),
  KEY `idx_produto_descricaogrupo` (`Descricaogrupo`),
  KEY `idx_produto_descricaosubgrupo` (`DescricaosubGrupo`),
  KEY `idx_produto_descricaogrife` (`DescricaoGrife`),
  KEY `idx_produto_ncm` (`ncm`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ======================================================================
-- Stock movements, documents and work tables
-- ======================================================================

-- Incoming notes (purchase invoices, incoming half of an exchange)
DROP TABLE IF EXISTS `nota`;
CREATE TABLE `nota` (
  `Codigonota` INT NOT NULL AUTO_INCREMENT,
  `CodigoCliente` INT NULL DEFAULT NULL,
  `Notafiscal` VARCHAR(20) NULL DEFAULT NULL,
  `NomeFornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `Filial` VARCHAR(50) NULL DEFAULT NULL,
  `Fechada` VARCHAR(1) NULL DEFAULT NULL,
  `Tipo` VARCHAR(1) NULL DEFAULT NULL,
  `aplicacao` VARCHAR(50) NULL DEFAULT NULL,
  `parcela` VARCHAR(50) NULL DEFAULT NULL,
  `especie` VARCHAR(15) NULL DEFAULT NULL,
  `descparcela` VARCHAR(50) NULL DEFAULT NULL,
  `usuario` VARCHAR(15) NULL DEFAULT NULL,
  `pago` VARCHAR(1) NULL DEFAULT NULL,
  `cliente` VARCHAR(40) NULL DEFAULT NULL,
  `Nomefuncionario` VARCHAR(40) NULL DEFAULT NULL,
  `condicao` VARCHAR(15) NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `dataentrada` DATE NULL DEFAULT NULL,
  `datavenc` DATE NULL DEFAULT NULL,
  `datapago` DATE NULL DEFAULT NULL,
  `Codigofornecedor` DOUBLE NULL DEFAULT NULL,
  `troca` DOUBLE NULL DEFAULT NULL,
  `CodigoFilial` DOUBLE NULL DEFAULT NULL,
  `valorpg` DOUBLE NULL DEFAULT NULL,
  `codigoparcela` DOUBLE NULL DEFAULT NULL,
  `total` DOUBLE NULL DEFAULT NULL,
  `valor` DOUBLE NULL DEFAULT NULL,
  `Codigofuncionario` DOUBLE NULL DEFAULT NULL,
  `desconto` DOUBLE NULL DEFAULT NULL,
  `hora` TIME NULL DEFAULT NULL,
  `DataAtualizacao` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Codigonota`),
  KEY `idx_nota_data` (`Data`),
  KEY `idx_nota_codigofornecedor` (`Codigofornecedor`),
  KEY `idx_nota_tipo` (`Tipo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Items of incoming notes, one row per product line.
-- A line is live (listed in the product's entry history) while NFCancelada
-- is not 'S' and codigodevolucao is 0; both have defaults so that lines
-- written without them (for instance by an exchange) count as live.
DROP TABLE IF EXISTS `itensnota`;
CREATE TABLE `itensnota` (
  `Contador` INT NOT NULL AUTO_INCREMENT,
  `codigoproduto` DOUBLE NULL DEFAULT NULL,
  `preco` DOUBLE NULL DEFAULT NULL,
  `qt` DOUBLE NULL DEFAULT NULL,
  `Codigonota` DOUBLE NULL DEFAULT NULL,
  `CodigoFornecedor` DOUBLE NULL DEFAULT NULL,
  `CodigoFilial` DOUBLE NULL DEFAULT NULL,
  `codigogrupo` DOUBLE NULL DEFAULT NULL,
  `codigosubgrupo` DOUBLE NULL DEFAULT NULL,
  `codigogrife` DOUBLE NULL DEFAULT NULL,
  `codigoparcela` DOUBLE NULL DEFAULT NULL,
  `estoqueanterior` DOUBLE NULL DEFAULT NULL,
  `QtCompra` DOUBLE NULL DEFAULT NULL,
  `PrecoTotalCompra` DOUBLE NULL DEFAULT NULL,
  `CustoUnitTotal` DOUBLE NULL DEFAULT NULL,
  `precocusto` DOUBLE NULL DEFAULT NULL,
  `codigocliente` DOUBLE NULL DEFAULT NULL,
  `Valorpag` DOUBLE NULL DEFAULT NULL,
  `PrecoVendaAVista` DOUBLE NULL DEFAULT NULL,
  `PrecoVendaAPrazo` DOUBLE NULL DEFAULT NULL,
  `desconto` DOUBLE NULL DEFAULT NULL,
  `precocheio` DOUBLE NULL DEFAULT NULL,
  `codigodevolucao` DOUBLE NULL DEFAULT 0,
  `produto` VARCHAR(120) NULL DEFAULT NULL,
  `ncm` VARCHAR(15) NULL DEFAULT NULL,
  `Tipo` VARCHAR(1) NULL DEFAULT NULL,
  `notafiscal` VARCHAR(20) NULL DEFAULT NULL,
  `descricao` VARCHAR(100) NULL DEFAULT NULL,
  `Filial` VARCHAR(50) NULL DEFAULT NULL,
  `referencia` VARCHAR(25) NULL DEFAULT NULL,
  `fechada` VARCHAR(1) NULL DEFAULT NULL,
  `aplicacao` VARCHAR(25) NULL DEFAULT NULL,
  `grupo` VARCHAR(100) NULL DEFAULT NULL,
  `subgrupo` VARCHAR(100) NULL DEFAULT NULL,
  `grife` VARCHAR(100) NULL DEFAULT NULL,
  `descparcela` VARCHAR(50) NULL DEFAULT NULL,
  `cfop` VARCHAR(5) NULL DEFAULT NULL,
  `usuario` VARCHAR(15) NULL DEFAULT NULL,
  `Importacao` VARCHAR(50) NULL DEFAULT NULL,
  `cliente` VARCHAR(50) NULL DEFAULT NULL,
  `un` VARCHAR(5) NULL DEFAULT NULL,
  `cest` VARCHAR(7) NULL DEFAULT NULL,
  `cst` VARCHAR(4) NULL DEFAULT NULL,
  `cson` VARCHAR(4) NULL DEFAULT NULL,
  `DescrFornec` VARCHAR(120) NULL DEFAULT NULL,
  `NomeFornec` VARCHAR(100) NULL DEFAULT NULL,
  `fornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `nomefornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `DescricaoFornecedor` VARCHAR(150) NULL DEFAULT NULL,
  `NFCancelada` VARCHAR(1) NULL DEFAULT 'N',
  `UsuarioCancelada` VARCHAR(15) NULL DEFAULT NULL,
  `chavenota` VARCHAR(50) NULL DEFAULT NULL,
  `chave` VARCHAR(44) NULL DEFAULT NULL,
  `motDesICMS` INT NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `dataentrada` DATE NULL DEFAULT NULL,
  `Datavenc` DATE NULL DEFAULT NULL,
  `Datapag` DATE NULL DEFAULT NULL,
  `dataemissao` DATE NULL DEFAULT NULL,
  `hora` TIME NULL DEFAULT NULL,
  `DataCancelada` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Contador`),
  KEY `idx_itensnota_codigoproduto` (`codigoproduto`, `Data`),
  KEY `idx_itensnota_codigonota` (`Codigonota`),
  KEY `idx_itensnota_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Outgoing sales (and the outgoing half of an exchange)
DROP TABLE IF EXISTS `saida`;
CREATE TABLE `saida` (
  `Codigonota` INT NOT NULL AUTO_INCREMENT,
  `Notafiscal` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `CodigoFunc01` DOUBLE NULL DEFAULT NULL,
  `Codigocliente` DOUBLE NULL DEFAULT NULL,
  `Valor` DOUBLE NULL DEFAULT NULL,
  `Total` DOUBLE NULL DEFAULT NULL,
  `Parcela` DOUBLE NULL DEFAULT NULL,
  `Codigocartao` DOUBLE NULL DEFAULT NULL,
  `Codigoparcela` DOUBLE NULL DEFAULT NULL,
  `Comissao` DOUBLE NULL DEFAULT NULL,
  `desconto` DOUBLE NULL DEFAULT NULL,
  `valorpg` DOUBLE NULL DEFAULT NULL,
  `troca` DOUBLE NULL DEFAULT NULL,
  `CodigoFilial` DOUBLE NULL DEFAULT NULL,
  `CodigoFornecedor` DOUBLE NULL DEFAULT NULL,
  `Ncartao` VARCHAR(16) NULL DEFAULT NULL,
  `Tel1` VARCHAR(15) NULL DEFAULT NULL,
  `Fechada` VARCHAR(1) NULL DEFAULT NULL,
  `Tipo` VARCHAR(1) NULL DEFAULT NULL,
  `Cliente` VARCHAR(50) NULL DEFAULT NULL,
  `Controle` VARCHAR(6) NULL DEFAULT NULL,
  `Condicao` VARCHAR(25) NULL DEFAULT NULL,
  `Nomecartao` VARCHAR(50) NULL DEFAULT NULL,
  `Ro` VARCHAR(15) NULL DEFAULT NULL,
  `Numero` VARCHAR(15) NULL DEFAULT NULL,
  `Descparcela` VARCHAR(30) NULL DEFAULT NULL,
  `Aplicacao` VARCHAR(15) NULL DEFAULT NULL,
  `pago` VARCHAR(1) NULL DEFAULT NULL,
  `horafim` VARCHAR(15) NULL DEFAULT NULL,
  `hora` VARCHAR(15) NULL DEFAULT NULL,
  `especie` VARCHAR(15) NULL DEFAULT NULL,
  `usuario` VARCHAR(50) NULL DEFAULT NULL,
  `Lancado` VARCHAR(1) NULL DEFAULT NULL,
  `Filial` VARCHAR(30) NULL DEFAULT NULL,
  `nomefuncionario` VARCHAR(50) NULL DEFAULT NULL,
  `Fornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `tipopagamento` VARCHAR(35) NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `DataVenc` DATE NULL DEFAULT NULL,
  `DataPag` DATE NULL DEFAULT NULL,
  `DataNascimento` DATE NULL DEFAULT NULL,
  `datapago` DATE NULL DEFAULT NULL,
  `Quantidade` SMALLINT NULL DEFAULT NULL,
  `Obs` LONGTEXT NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Codigonota`),
  KEY `idx_saida_data` (`Data`),
  KEY `idx_saida_codigocliente` (`Codigocliente`),
  KEY `idx_saida_tipo` (`Tipo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Items of outgoing sales.
-- Live lines have NFCancelada not 'S' and codigodevolucao 0, as for
-- itensnota (same defaults); the product's sales history filters on both.
DROP TABLE IF EXISTS `itenssaida`;
CREATE TABLE `itenssaida` (
  `Contador` INT NOT NULL AUTO_INCREMENT,
  `codigoproduto` DOUBLE NULL DEFAULT NULL,
  `qt` DOUBLE NULL DEFAULT NULL,
  `preco` DOUBLE NULL DEFAULT NULL,
  `Codigonota` DOUBLE NULL DEFAULT NULL,
  `CodigoGrupo` DOUBLE NULL DEFAULT NULL,
  `CodigoParcela` DOUBLE NULL DEFAULT NULL,
  `CodigoGrife` DOUBLE NULL DEFAULT NULL,
  `PrecoCusto` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `CodigoFunc01` DOUBLE NULL DEFAULT NULL,
  `Codigocliente` DOUBLE NULL DEFAULT NULL,
  `Comissao` DOUBLE NULL DEFAULT NULL,
  `codigofilial` DOUBLE NULL DEFAULT NULL,
  `estoqueanterior` DOUBLE NULL DEFAULT NULL,
  `Custo` DOUBLE NULL DEFAULT NULL,
  `custoatual` DOUBLE NULL DEFAULT NULL,
  `codigofornecedor` DOUBLE NULL DEFAULT NULL,
  `precoprazo` DOUBLE NULL DEFAULT NULL,
  `precocheio` DOUBLE NULL DEFAULT NULL,
  `codigosubgrupo` DOUBLE NULL DEFAULT NULL,
  `Valorpg` DOUBLE NULL DEFAULT NULL,
  `codigodevolucao` DOUBLE NULL DEFAULT 0,
  `produto` VARCHAR(100) NULL DEFAULT NULL,
  `Ncartao` VARCHAR(16) NULL DEFAULT NULL,
  `Tel1` VARCHAR(15) NULL DEFAULT NULL,
  `Grupo` VARCHAR(50) NULL DEFAULT NULL,
  `DescParcela` VARCHAR(50) NULL DEFAULT NULL,
  `Grife` VARCHAR(50) NULL DEFAULT NULL,
  `Controle` VARCHAR(6) NULL DEFAULT NULL,
  `Cliente` VARCHAR(50) NULL DEFAULT NULL,
  `Tipo` VARCHAR(1) NULL DEFAULT NULL,
  `Placa` VARCHAR(8) NULL DEFAULT NULL,
  `Aplicacao` VARCHAR(25) NULL DEFAULT NULL,
  `fechada` VARCHAR(1) NULL DEFAULT NULL,
  `horafim` VARCHAR(8) NULL DEFAULT NULL,
  `filial` VARCHAR(30) NULL DEFAULT NULL,
  `nomefunciionario` VARCHAR(50) NULL DEFAULT NULL,
  `Hora` VARCHAR(15) NULL DEFAULT NULL,
  `NomeFornec` VARCHAR(100) NULL DEFAULT NULL,
  `fornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `NomeCliente` VARCHAR(50) NULL DEFAULT NULL,
  `Funcionario` VARCHAR(50) NULL DEFAULT NULL,
  `ncm` VARCHAR(8) NULL DEFAULT NULL,
  `cst` VARCHAR(4) NULL DEFAULT NULL,
  `cfop` VARCHAR(4) NULL DEFAULT NULL,
  `csosn` VARCHAR(4) NULL DEFAULT NULL,
  `cest` VARCHAR(7) NULL DEFAULT NULL,
  `subgrupo` VARCHAR(35) NULL DEFAULT NULL,
  `Referencia` VARCHAR(8) NULL DEFAULT NULL,
  `Pago` VARCHAR(1) NULL DEFAULT NULL,
  `tipopagamento` VARCHAR(35) NULL DEFAULT NULL,
  `NFCancelada` VARCHAR(1) NULL DEFAULT 'N',
  `chave` VARCHAR(50) NULL DEFAULT NULL,
  `nfce` INT NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `DataPago` DATE NULL DEFAULT NULL,
  `DataVenc` DATE NULL DEFAULT NULL,
  `Obs` LONGTEXT NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Contador`),
  KEY `idx_itenssaida_codigoproduto` (`codigoproduto`, `Data`),
  KEY `idx_itenssaida_codigonota` (`Codigonota`),
  KEY `idx_itenssaida_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Items of service orders
DROP TABLE IF EXISTS `itensos`;
CREATE TABLE `itensos` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `codigonota` DOUBLE NULL DEFAULT NULL,
  `codigoproduto` DOUBLE NULL DEFAULT NULL,
  `qt` DOUBLE NULL DEFAULT NULL,
  `preco` DOUBLE NULL DEFAULT NULL,
  `data` DATE NULL DEFAULT NULL,
  `produto` VARCHAR(50) NULL DEFAULT NULL,
  `hora` VARCHAR(8) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_itensos_codigoproduto` (`codigoproduto`),
  KEY `idx_itensos_codigonota` (`codigonota`),
  KEY `idx_itensos_data` (`data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Transfer movements between the chain's stores (exit or entry of one service order)
DROP TABLE IF EXISTS `transferencia`;
CREATE TABLE `transferencia` (
  `Codigonota` INT NOT NULL AUTO_INCREMENT,
  `Data` DATE NULL DEFAULT NULL,
  `Tipo` VARCHAR(1) NULL DEFAULT NULL,
  `NomeFornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `NomeFuncionario` VARCHAR(50) NULL DEFAULT NULL,
  `NomeCliente` VARCHAR(50) NULL DEFAULT NULL,
  `Fechada` VARCHAR(1) NULL DEFAULT NULL,
  `origem` VARCHAR(10) NULL DEFAULT NULL,
  `OS` VARCHAR(10) NULL DEFAULT NULL,
  `nome` VARCHAR(50) NULL DEFAULT NULL,
  `usuario` VARCHAR(35) NULL DEFAULT NULL,
  `CodigoFornecedor` DOUBLE NULL DEFAULT NULL,
  `Valor` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `CodigoCliente` DOUBLE NULL DEFAULT NULL,
  `hora` TIME NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Codigonota`),
  KEY `idx_transferencia_os` (`OS`, `Data`),
  KEY `idx_transferencia_data` (`Data`),
  KEY `idx_transferencia_origem` (`origem`, `CodigoFornecedor`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Items of transfer movements
DROP TABLE IF EXISTS `itenstransferencia`;
CREATE TABLE `itenstransferencia` (
  `Contador` INT NOT NULL AUTO_INCREMENT,
  `Codigonota` DOUBLE NULL DEFAULT NULL,
  `Codigoproduto` DOUBLE NULL DEFAULT NULL,
  `Qt` DOUBLE NULL DEFAULT NULL,
  `Custo` DOUBLE NULL DEFAULT NULL,
  `Preco` DOUBLE NULL DEFAULT NULL,
  `CodigoFornecedor` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `Produto` VARCHAR(50) NULL DEFAULT NULL,
  `Tipo` VARCHAR(1) NULL DEFAULT NULL,
  `NomeFuncionario` VARCHAR(50) NULL DEFAULT NULL,
  `origem` VARCHAR(10) NULL DEFAULT NULL,
  `Os` VARCHAR(10) NULL DEFAULT NULL,
  `usuario` VARCHAR(50) NULL DEFAULT NULL,
  `Fornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `Nome` VARCHAR(50) NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `hora` TIME NULL DEFAULT NULL,
  `Dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Contador`),
  KEY `idx_itenstransferencia_codigoproduto` (`Codigoproduto`),
  KEY `idx_itenstransferencia_codigonota` (`Codigonota`),
  KEY `idx_itenstransferencia_os` (`Os`, `Data`),
  KEY `idx_itenstransferencia_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Scratch list of the transfer window (emptied with TRUNCATE)
DROP TABLE IF EXISTS `itenssaidatemp`;
CREATE TABLE `itenssaidatemp` (
  `Contador` INT NOT NULL AUTO_INCREMENT,
  `Codigonota` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `Qt` DOUBLE NULL DEFAULT NULL,
  `Preco` DOUBLE NULL DEFAULT NULL,
  `Codigocliente` DOUBLE NULL DEFAULT NULL,
  `total` DOUBLE NULL DEFAULT NULL,
  `Codigoproduto` DOUBLE NULL DEFAULT NULL,
  `CodigoGrupo` DOUBLE NULL DEFAULT NULL,
  `custonovo` DOUBLE NULL DEFAULT NULL,
  `CodigoGrife` DOUBLE NULL DEFAULT NULL,
  `PrecoCusto` DOUBLE NULL DEFAULT NULL,
  `custovendido` DOUBLE NULL DEFAULT NULL,
  `totalcusto` DOUBLE NULL DEFAULT NULL,
  `codigofornecedor` DOUBLE NULL DEFAULT NULL,
  `codigoparcela` DOUBLE NULL DEFAULT NULL,
  `custoatual` DOUBLE NULL DEFAULT NULL,
  `Ipi` DOUBLE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `DataI` DATE NULL DEFAULT NULL,
  `DataF` DATE NULL DEFAULT NULL,
  `nomefunciionario` VARCHAR(50) NULL DEFAULT NULL,
  `Cliente` VARCHAR(50) NULL DEFAULT NULL,
  `hora` VARCHAR(15) NULL DEFAULT NULL,
  `NFCancelada` VARCHAR(1) NULL DEFAULT NULL,
  `DescParcela` VARCHAR(50) NULL DEFAULT NULL,
  `nota` VARCHAR(15) NULL DEFAULT NULL,
  `usuario` VARCHAR(50) NULL DEFAULT NULL,
  `os` VARCHAR(15) NULL DEFAULT NULL,
  `Produto` VARCHAR(50) NULL DEFAULT NULL,
  `grife` VARCHAR(50) NULL DEFAULT NULL,
  `fornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `grupo` VARCHAR(50) NULL DEFAULT NULL,
  `referencia` VARCHAR(10) NULL DEFAULT NULL,
  `nfce` INT NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Contador`),
  KEY `idx_itenssaidatemp_codigonota` (`Codigonota`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Merchandise vouchers owed to customers
DROP TABLE IF EXISTS `vales`;
CREATE TABLE `vales` (
  `Controle` INT NOT NULL AUTO_INCREMENT,
  `Contador` DOUBLE NULL DEFAULT NULL,
  `CodigoNota` DOUBLE NULL DEFAULT NULL,
  `CodigoNota01` DOUBLE NULL DEFAULT NULL,
  `Codigocliente` DOUBLE NULL DEFAULT NULL,
  `Valor` DOUBLE NULL DEFAULT NULL,
  `CodigoFilial` DOUBLE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `DataPago` DATE NULL DEFAULT NULL,
  `Hora` VARCHAR(15) NULL DEFAULT NULL,
  `NomeCliente` VARCHAR(50) NULL DEFAULT NULL,
  `Pago` VARCHAR(1) NULL DEFAULT NULL,
  `Filial` VARCHAR(50) NULL DEFAULT NULL,
  PRIMARY KEY (`Controle`),
  KEY `idx_vales_codigonota` (`CodigoNota`),
  KEY `idx_vales_codigocliente` (`Codigocliente`),
  KEY `idx_vales_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Cash book
DROP TABLE IF EXISTS `caixa`;
CREATE TABLE `caixa` (
  `Controle` INT NOT NULL AUTO_INCREMENT,
  `CodigoNota` VARCHAR(10) NULL DEFAULT NULL,
  `Descricao` VARCHAR(50) NULL DEFAULT NULL,
  `Opcao` VARCHAR(1) NULL DEFAULT NULL,
  `Tipo` VARCHAR(10) NULL DEFAULT NULL,
  `Usuario` VARCHAR(50) NULL DEFAULT NULL,
  `Tp` VARCHAR(1) NULL DEFAULT NULL,
  `Condicao` VARCHAR(25) NULL DEFAULT NULL,
  `Hora` VARCHAR(10) NULL DEFAULT NULL,
  `Turno` VARCHAR(1) NULL DEFAULT NULL,
  `Numero` VARCHAR(10) NULL DEFAULT NULL,
  `especie` VARCHAR(50) NULL DEFAULT NULL,
  `filial` VARCHAR(50) NULL DEFAULT NULL,
  `es` VARCHAR(1) NULL DEFAULT NULL,
  `NomeFuncionario` VARCHAR(30) NULL DEFAULT NULL,
  `nomefunciionario` VARCHAR(30) NULL DEFAULT NULL,
  `CodigoCliente` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `Credito` DOUBLE NULL DEFAULT NULL,
  `Debito` DOUBLE NULL DEFAULT NULL,
  `codigoFilial` DOUBLE NULL DEFAULT NULL,
  `valor` DOUBLE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `dataproc` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Controle`),
  KEY `idx_caixa_data` (`Data`),
  KEY `idx_caixa_codigonota` (`CodigoNota`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Accounts receivable
DROP TABLE IF EXISTS `receber`;
CREATE TABLE `receber` (
  `Controle` INT NOT NULL AUTO_INCREMENT,
  `nfce` INT NULL DEFAULT NULL,
  `CodigoNota` VARCHAR(10) NULL DEFAULT NULL,
  `Contro` VARCHAR(6) NULL DEFAULT NULL,
  `Cont` VARCHAR(10) NULL DEFAULT NULL,
  `Ncartao` VARCHAR(16) NULL DEFAULT NULL,
  `Nome` VARCHAR(50) NULL DEFAULT NULL,
  `NomeFuncionario` VARCHAR(50) NULL DEFAULT NULL,
  `Filial` VARCHAR(50) NULL DEFAULT NULL,
  `Controles` VARCHAR(8) NULL DEFAULT NULL,
  `Hora` VARCHAR(15) NULL DEFAULT NULL,
  `Horafim` VARCHAR(15) NULL DEFAULT NULL,
  `Fechada` VARCHAR(1) NULL DEFAULT NULL,
  `Condicao` VARCHAR(10) NULL DEFAULT NULL,
  `Aplicacao` VARCHAR(25) NULL DEFAULT NULL,
  `especie` VARCHAR(15) NULL DEFAULT NULL,
  `DescParcela` VARCHAR(50) NULL DEFAULT NULL,
  `NomeCliente` VARCHAR(50) NULL DEFAULT NULL,
  `Funcionario` VARCHAR(50) NULL DEFAULT NULL,
  `NomeFilial` VARCHAR(50) NULL DEFAULT NULL,
  `usuario` VARCHAR(30) NULL DEFAULT NULL,
  `Opcaovenda` VARCHAR(35) NULL DEFAULT NULL,
  `Numero` VARCHAR(15) NULL DEFAULT NULL,
  `Condicaovenda` VARCHAR(15) NULL DEFAULT NULL,
  `Tipo` VARCHAR(1) NULL DEFAULT NULL,
  `lancado` VARCHAR(1) NULL DEFAULT NULL,
  `fechadatotal` VARCHAR(1) NULL DEFAULT NULL,
  `Pago` VARCHAR(1) NULL DEFAULT NULL,
  `CodigoCliente` DOUBLE NULL DEFAULT NULL,
  `Valor` DOUBLE NULL DEFAULT NULL,
  `Total` DOUBLE NULL DEFAULT NULL,
  `TotalPg` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `CodigoFilial` DOUBLE NULL DEFAULT NULL,
  `CodigoParcela` DOUBLE NULL DEFAULT NULL,
  `valorcomjuros` DOUBLE NULL DEFAULT NULL,
  `juros` DOUBLE NULL DEFAULT NULL,
  `Mdias` DOUBLE NULL DEFAULT NULL,
  `DataEmissao` DATE NULL DEFAULT NULL,
  `DataVenc` DATE NULL DEFAULT NULL,
  `DataQuitacao` DATE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `dataproc` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Controle`),
  KEY `idx_receber_codigocliente` (`CodigoCliente`),
  KEY `idx_receber_datavenc` (`DataVenc`),
  KEY `idx_receber_codigonota` (`CodigoNota`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Technical sheets: one row per finished product and component
DROP TABLE IF EXISTS `fichatecnica`;
CREATE TABLE `fichatecnica` (
  `controle` INT NOT NULL AUTO_INCREMENT,
  `CodProdAcabado` DOUBLE NULL DEFAULT NULL,
  `CodProdMatPrima` DOUBLE NULL DEFAULT NULL,
  `Custo_Atual` DOUBLE NULL DEFAULT NULL,
  `Custo_Cheio` DOUBLE NULL DEFAULT NULL,
  `QuantidadeMatPrima` DOUBLE NULL DEFAULT NULL,
  `QuantidadeProdAcabado` DOUBLE NULL DEFAULT NULL,
  `SaidaMatPrima` DOUBLE NULL DEFAULT NULL,
  `Quantidade` DOUBLE NULL DEFAULT NULL,
  `DescrProdAcabado` VARCHAR(120) NULL DEFAULT NULL,
  `DescrProdMatPrima` VARCHAR(120) NULL DEFAULT NULL,
  `USUARIO` VARCHAR(50) NULL DEFAULT NULL,
  `Hora` VARCHAR(10) NULL DEFAULT NULL,
  `RefProdAcabado` VARCHAR(7) NULL DEFAULT NULL,
  `RefProdMatPrima` VARCHAR(7) NULL DEFAULT NULL,
  `DataCadastro` DATE NULL DEFAULT NULL,
  `dataproc` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`controle`),
  KEY `idx_fichatecnica_codprodacabado` (`CodProdAcabado`),
  KEY `idx_fichatecnica_codprodmatprima` (`CodProdMatPrima`),
  KEY `idx_fichatecnica_descrprodacabado` (`DescrProdAcabado`(50))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Manufacture notes (tipo E: finished product in, S: components out)
DROP TABLE IF EXISTS `saidafabricado`;
CREATE TABLE `saidafabricado` (
  `Codigonota` INT NOT NULL AUTO_INCREMENT,
  `Data` DATE NULL DEFAULT NULL,
  `Fechada` VARCHAR(1) NULL DEFAULT NULL,
  `horafim` VARCHAR(10) NULL DEFAULT NULL,
  `hora` VARCHAR(10) NULL DEFAULT NULL,
  `usuario` VARCHAR(35) NULL DEFAULT NULL,
  `tipo` VARCHAR(1) NULL DEFAULT NULL,
  `CodigoFilial` DOUBLE NULL DEFAULT NULL,
  `CodigoFuncionario` DOUBLE NULL DEFAULT NULL,
  `Valor` DOUBLE NULL DEFAULT NULL,
  `Total` DOUBLE NULL DEFAULT NULL,
  PRIMARY KEY (`Codigonota`),
  KEY `idx_saidafabricado_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Items of manufacture notes
DROP TABLE IF EXISTS `itenssaidafabricado`;
CREATE TABLE `itenssaidafabricado` (
  `Contador` INT NOT NULL AUTO_INCREMENT,
  `Codigonota` DOUBLE NULL DEFAULT NULL,
  `Codigoproduto` DOUBLE NULL DEFAULT NULL,
  `Qt` DOUBLE NULL DEFAULT NULL,
  `PrecoCusto` DOUBLE NULL DEFAULT NULL,
  `codigofilial` DOUBLE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `Produto` VARCHAR(100) NULL DEFAULT NULL,
  `fechada` VARCHAR(1) NULL DEFAULT NULL,
  `filial` VARCHAR(30) NULL DEFAULT NULL,
  `Usuario` VARCHAR(50) NULL DEFAULT NULL,
  `Hora` VARCHAR(8) NULL DEFAULT NULL,
  `Horafim` VARCHAR(8) NULL DEFAULT NULL,
  `tipo` VARCHAR(1) NULL DEFAULT NULL,
  PRIMARY KEY (`Contador`),
  KEY `idx_itenssaidafabricado_codigonota` (`Codigonota`),
  KEY `idx_itenssaidafabricado_codigoproduto` (`Codigoproduto`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Work table of the costed stock report (emptied with TRUNCATE)
DROP TABLE IF EXISTS `produtotemp`;
CREATE TABLE `produtotemp` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `codigoproduto` DOUBLE NULL DEFAULT NULL,
  `codigogrupo` DOUBLE NULL DEFAULT NULL,
  `precocusto` DOUBLE NULL DEFAULT NULL,
  `preco` DOUBLE NULL DEFAULT NULL,
  `quantidade` DOUBLE NULL DEFAULT NULL,
  `bPercIPItPrd` DOUBLE NULL DEFAULT NULL,
  `descricao` VARCHAR(100) NULL DEFAULT NULL,
  `descricaogrupo` VARCHAR(30) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_produtotemp_codigogrupo` (`codigogrupo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ======================================================================
-- Catalogue: groups, subgroups, brands, suppliers, units, customers, employees
-- ======================================================================

-- Product groups
DROP TABLE IF EXISTS `grupo`;
CREATE TABLE `grupo` (
  `CodigoGrupo` INT NOT NULL AUTO_INCREMENT,
  `Descricao` VARCHAR(45) NULL DEFAULT NULL,
  `relatorios` VARCHAR(1) NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`CodigoGrupo`),
  KEY `idx_grupo_descricao` (`Descricao`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Product subgroups (products refer to CodigoSubGrupo)
DROP TABLE IF EXISTS `subgrupo`;
CREATE TABLE `subgrupo` (
  `Controle` INT NOT NULL AUTO_INCREMENT,
  `CodigoSubGrupo` DOUBLE NULL DEFAULT NULL,
  `DescricaoSubGrupo` VARCHAR(50) NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`Controle`),
  KEY `idx_subgrupo_codigosubgrupo` (`CodigoSubGrupo`),
  KEY `idx_subgrupo_descricao` (`DescricaoSubGrupo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Brands
DROP TABLE IF EXISTS `grife`;
CREATE TABLE `grife` (
  `CodigoGrife` INT NOT NULL AUTO_INCREMENT,
  `DescricaoGrife` VARCHAR(50) NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`CodigoGrife`),
  KEY `idx_grife_descricao` (`DescricaoGrife`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Suppliers (the chain's own stores are registered here too)
DROP TABLE IF EXISTS `fornecedor`;
CREATE TABLE `fornecedor` (
  `CodigoFornecedor` INT NOT NULL AUTO_INCREMENT,
  `Nome` VARCHAR(50) NULL DEFAULT NULL,
  `cgc` VARCHAR(25) NULL DEFAULT NULL,
  `ativo` VARCHAR(1) NULL DEFAULT NULL,
  `Controle` DOUBLE NULL DEFAULT NULL,
  PRIMARY KEY (`CodigoFornecedor`),
  KEY `idx_fornecedor_nome` (`Nome`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- References of a product at its suppliers
DROP TABLE IF EXISTS `produtofornecedor`;
CREATE TABLE `produtofornecedor` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `CodigoProduto` DOUBLE NULL DEFAULT NULL,
  `CodigoFornecedor` INT NULL DEFAULT NULL,
  `CNPJ_Fornecedor` VARCHAR(25) NULL DEFAULT NULL,
  `nomefornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `Descricao` VARCHAR(120) NULL DEFAULT NULL,
  `DescricaoFornecedor` VARCHAR(120) NULL DEFAULT NULL,
  `ReferenciaFornecedor` VARCHAR(60) NULL DEFAULT NULL,
  `UnidadeVenda` VARCHAR(5) NULL DEFAULT NULL,
  `GTIN` VARCHAR(20) NULL DEFAULT NULL,
  `QuantEmbalagemVenda` DOUBLE NULL DEFAULT NULL,
  `QuantidadeEmbalagemCompra` DOUBLE NULL DEFAULT NULL,
  `QuantVenda` DOUBLE NULL DEFAULT NULL,
  `PrecoVendaAVista` DOUBLE NULL DEFAULT NULL,
  `PrecoVendaAPrazo` DOUBLE NULL DEFAULT NULL,
  `data` DATE NULL DEFAULT NULL,
  `hora` TIME NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_produtofornecedor_codigoproduto` (`CodigoProduto`),
  KEY `idx_produtofornecedor_codigofornecedor` (`CodigoFornecedor`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Units of sale
DROP TABLE IF EXISTS `unidades`;
CREATE TABLE `unidades` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `UnidAbrev` VARCHAR(6) NULL DEFAULT NULL,
  `descricao` VARCHAR(50) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_unidades_unidabrev` (`UnidAbrev`),
  KEY `idx_unidades_descricao` (`descricao`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Customers
DROP TABLE IF EXISTS `cliente`;
CREATE TABLE `cliente` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `Codigocliente` DOUBLE NULL DEFAULT NULL,
  `Nome` VARCHAR(50) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cliente_codigocliente` (`Codigocliente`),
  KEY `idx_cliente_nome` (`Nome`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Employees
DROP TABLE IF EXISTS `funcionario`;
CREATE TABLE `funcionario` (
  `CodigoFuncionario` INT NOT NULL AUTO_INCREMENT,
  `NomeFuncionario` VARCHAR(50) NULL DEFAULT NULL,
  `CodigoFilial` DOUBLE NULL DEFAULT NULL,
  `Filial` VARCHAR(50) NULL DEFAULT NULL,
  `Ativo` VARCHAR(1) NULL DEFAULT NULL,
  PRIMARY KEY (`CodigoFuncionario`),
  KEY `idx_funcionario_nome` (`NomeFuncionario`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ======================================================================
-- Tax rates and Brazilian fiscal code lists
-- ======================================================================

-- ICMS rate codes
DROP TABLE IF EXISTS `tabela`;
CREATE TABLE `tabela` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `codalq` VARCHAR(2) NULL DEFAULT NULL,
  `desalq` VARCHAR(10) NULL DEFAULT NULL,
  `descricao` VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_tabela_codalq` (`codalq`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- NCM goods classification
DROP TABLE IF EXISTS `ncm_2007`;
CREATE TABLE `ncm_2007` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `CODIGO_NCM` VARCHAR(12) NULL DEFAULT NULL,
  `DESCRICAO__NCM_2007` VARCHAR(500) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_ncm_codigo` (`CODIGO_NCM`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- CEST codes and the NCM each belongs to
DROP TABLE IF EXISTS `cest`;
CREATE TABLE `cest` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `Codigo_Cest` VARCHAR(7) NULL DEFAULT NULL,
  `Descricao` VARCHAR(512) NULL DEFAULT NULL,
  `Ncm` VARCHAR(8) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cest_codigo` (`Codigo_Cest`),
  KEY `idx_cest_ncm` (`Ncm`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Fiscal operation codes
DROP TABLE IF EXISTS `cfop`;
CREATE TABLE `cfop` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `MESMA_UF` VARCHAR(12) NULL DEFAULT NULL,
  `Entrada_Saida` VARCHAR(25) NULL DEFAULT NULL,
  `DESCR_OPERACAO_SERVICO` VARCHAR(255) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cfop_codigo` (`MESMA_UF`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ICMS tax situation codes by origin of goods
DROP TABLE IF EXISTS `cst`;
CREATE TABLE `cst` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `Codigo_CST` VARCHAR(3) NULL DEFAULT NULL,
  `OrigemMercadoria` INT NULL DEFAULT NULL,
  `DescrOrigemMercadoria` VARCHAR(300) NULL DEFAULT NULL,
  `TributacaoICMS` INT NULL DEFAULT NULL,
  `DescricaoTribICMS` VARCHAR(255) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cst_codigo` (`Codigo_CST`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- CSOSN codes of the simplified tax regime
DROP TABLE IF EXISTS `cson`;
CREATE TABLE `cson` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `cson` DOUBLE NULL DEFAULT NULL,
  `descricao` VARCHAR(170) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cson_cson` (`cson`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- PIS tax situation codes (Descricao as wide as in cst_cofins: the longest
-- official description has 126 characters)
DROP TABLE IF EXISTS `cst_pis`;
CREATE TABLE `cst_pis` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `CODIGO_CST_PIS` VARCHAR(2) NULL DEFAULT NULL,
  `Descricao` VARCHAR(150) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cst_pis_codigo` (`CODIGO_CST_PIS`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- COFINS tax situation codes
DROP TABLE IF EXISTS `cst_cofins`;
CREATE TABLE `cst_cofins` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `CODIGO_CST_COFINS` VARCHAR(2) NULL DEFAULT NULL,
  `Descricao` VARCHAR(150) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cst_cofins_codigo` (`CODIGO_CST_COFINS`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- IPI tax situation codes
DROP TABLE IF EXISTS `cst_ipi`;
CREATE TABLE `cst_ipi` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `CODIGO_CST` VARCHAR(2) NULL DEFAULT NULL,
  `DESCRICAO` VARCHAR(90) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_cst_ipi_codigo` (`CODIGO_CST`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Origin of goods
DROP TABLE IF EXISTS `origemmercadoria`;
CREATE TABLE `origemmercadoria` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `Codigo` INT NULL DEFAULT NULL,
  `Descricao` VARCHAR(300) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_origemmercadoria_codigo` (`Codigo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ======================================================================
-- Users, store settings and change log
-- ======================================================================

-- Users of the suite and their rights
DROP TABLE IF EXISTS `setup_i`;
CREATE TABLE `setup_i` (
  `Codigo` INT NOT NULL AUTO_INCREMENT,
  `USUARIO` VARCHAR(15) NULL DEFAULT NULL,
  `SENHA` VARCHAR(15) NULL DEFAULT NULL,
  `CODFUN` VARCHAR(3) NULL DEFAULT NULL,
  `setor` VARCHAR(15) NULL DEFAULT NULL,
  `alteraestoque` VARCHAR(1) NULL DEFAULT NULL,
  `visualizarprecocusto` VARCHAR(1) NULL DEFAULT NULL,
  `CLI` VARCHAR(8) NULL DEFAULT NULL,
  `FOR_` VARCHAR(8) NULL DEFAULT NULL,
  `FUN` VARCHAR(8) NULL DEFAULT NULL,
  `DEP` VARCHAR(8) NULL DEFAULT NULL,
  `FIL` VARCHAR(8) NULL DEFAULT NULL,
  `REC` VARCHAR(8) NULL DEFAULT NULL,
  `SUB` VARCHAR(8) NULL DEFAULT NULL,
  `GRU` VARCHAR(8) NULL DEFAULT NULL,
  `GRI` VARCHAR(8) NULL DEFAULT NULL,
  `ORC` VARCHAR(8) NULL DEFAULT NULL,
  `ENT` VARCHAR(8) NULL DEFAULT NULL,
  `PRO` VARCHAR(8) NULL DEFAULT NULL,
  `TRF` VARCHAR(8) NULL DEFAULT NULL,
  `CMO` VARCHAR(8) NULL DEFAULT NULL,
  `BAI` VARCHAR(8) NULL DEFAULT NULL,
  `CMOC` VARCHAR(8) NULL DEFAULT NULL,
  `TCO` VARCHAR(8) NULL DEFAULT NULL,
  `CAI` VARCHAR(8) NULL DEFAULT NULL,
  `CPG` VARCHAR(8) NULL DEFAULT NULL,
  `CHQ` VARCHAR(8) NULL DEFAULT NULL,
  `TSF` VARCHAR(8) NULL DEFAULT NULL,
  `TFS` VARCHAR(8) NULL DEFAULT NULL,
  `RFS` VARCHAR(8) NULL DEFAULT NULL,
  `UTI` VARCHAR(8) NULL DEFAULT NULL,
  PRIMARY KEY (`Codigo`),
  KEY `idx_setup_i_usuario` (`USUARIO`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The store's own data (first row is used)
DROP TABLE IF EXISTS `configuracao`;
CREATE TABLE `configuracao` (
  `Controle` INT NOT NULL AUTO_INCREMENT,
  `Nome` VARCHAR(50) NULL DEFAULT NULL,
  `Endereco` VARCHAR(50) NULL DEFAULT NULL,
  `Bairro` VARCHAR(40) NULL DEFAULT NULL,
  `Cidade` VARCHAR(40) NULL DEFAULT NULL,
  `Estado` VARCHAR(2) NULL DEFAULT NULL,
  `Cep` VARCHAR(8) NULL DEFAULT NULL,
  `Tel1` VARCHAR(15) NULL DEFAULT NULL,
  `Tel2` VARCHAR(15) NULL DEFAULT NULL,
  `Fax` VARCHAR(15) NULL DEFAULT NULL,
  `Email` VARCHAR(50) NULL DEFAULT NULL,
  `Setor` VARCHAR(50) NULL DEFAULT NULL,
  `Cpf` VARCHAR(14) NULL DEFAULT NULL,
  `Cnpj` VARCHAR(15) NULL DEFAULT NULL,
  `Insc` VARCHAR(15) NULL DEFAULT NULL,
  PRIMARY KEY (`Controle`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Stores of the chain (first row is the current store)
DROP TABLE IF EXISTS `filial`;
CREATE TABLE `filial` (
  `Codigofilial` INT NOT NULL AUTO_INCREMENT,
  `Nomefilial` VARCHAR(50) NULL DEFAULT NULL,
  PRIMARY KEY (`Codigofilial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Log of stock changes made without a release
DROP TABLE IF EXISTS `produtosalterados`;
CREATE TABLE `produtosalterados` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `codigoproduto` DOUBLE NULL DEFAULT NULL,
  `produto` VARCHAR(100) NULL DEFAULT NULL,
  `quantidade` DOUBLE NULL DEFAULT NULL,
  `quantidadeanterior` DOUBLE NULL DEFAULT NULL,
  `motivo` VARCHAR(100) NULL DEFAULT NULL,
  `computador` VARCHAR(100) NULL DEFAULT NULL,
  `funcionario` VARCHAR(100) NULL DEFAULT NULL,
  `data` DATE NULL DEFAULT NULL,
  `hora` TIME NULL DEFAULT NULL,
  `precovenda` DOUBLE NULL DEFAULT NULL,
  `precocusto` DOUBLE NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_produtosalterados_codigoproduto` (`codigoproduto`),
  KEY `idx_produtosalterados_data` (`data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Copies of saved products waiting for the chain's management database (the outbox of the product
-- save): one row per save of a product that goes to the central product list, written in the save's
-- own transaction with the values the management row takes, and deleted once the management database
-- has it. `estacao` and `enviando` say which workstation is sending it ("station:process id:n") and
-- when it last renewed that claim (the server's time): a claim not renewed for 20 s is a stopped
-- workstation's, which another takes over. A copy the management database refused for good keeps
-- `recusada` = 'S' and its reason in `motivo` until a later copy of the same bar code arrives. The
-- program creates the table when it is missing.
DROP TABLE IF EXISTS `copiacadastrogeral`;
CREATE TABLE `copiacadastrogeral` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `CodigoProduto` DOUBLE NULL DEFAULT NULL,
  `Descricao` VARCHAR(120) NULL DEFAULT NULL,
  `un` VARCHAR(20) NULL DEFAULT NULL,
  `ncm` VARCHAR(15) NULL DEFAULT NULL,
  `cest` VARCHAR(15) NULL DEFAULT NULL,
  `codbarra` VARCHAR(15) NOT NULL,
  `codbarratrib` VARCHAR(15) NULL DEFAULT NULL,
  `codbarrainterno` VARCHAR(15) NULL DEFAULT NULL,
  `codigofilial` DOUBLE NULL DEFAULT NULL,
  `filial` VARCHAR(50) NULL DEFAULT NULL,
  `datauniao` DATE NULL DEFAULT NULL,
  `horauniao` TIME NULL DEFAULT NULL,
  `gravado` DATETIME NOT NULL,
  `estacao` VARCHAR(100) NULL DEFAULT NULL,
  `enviando` DATETIME NULL DEFAULT NULL,
  `tentativas` INT NOT NULL DEFAULT 0,
  `recusada` CHAR(1) NOT NULL DEFAULT 'N',
  `motivo` VARCHAR(500) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `idx_copiacadastrogeral_recusada` (`recusada`, `id`),
  KEY `idx_copiacadastrogeral_codbarra` (`codbarra`, `id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
