"""Names of the help libraries: their languages, pages and pictures.

Shared by the picture and page scripts and by the resource check."""


def _seq(pattern, first, last):
    return [pattern % n for n in range(first, last + 1)]


LANGUAGES = {
    "Comm": ["de", "en"],
    "Device": ["de", "en"],
    "Extra": ["de", "en"],
    "Contru": ["de", "en"],
    "ParvoSystem": ["de", "en"],
    "Prog": ["en"],
    "YfmComm": ["de", "en"],
}

# Pictures every language of a library holds.
PICTURES = {
    "Comm": [
        "CommConector-X_C3.PNG", "CommConector-X_C4.PNG", "Example-AREAD16.PNG",
        "Example-AREAD32.PNG", "Example-AWRITE16.PNG", "Example-AWRITE32.PNG",
        "Example-DREAD.PNG", "Example-DWRITE.PNG", "Example-M_DEVICE_TCP.PNG",
        "Example-PORT_ETH.PNG", "ExampleRtu.PNG", "M_DEVICE_RTU_2_Example.PNG",
        "M_DEVICE_TCP_2_Example.PNG", "ModbusSlave-RTU-Example.PNG",
    ],
    "Device": [
        "BackRelais.png", "BackSlotA.png", "BackSlotB.png",
        *_seq("EA-X%d.png", 1, 5),
        "EA3-BackSlotA.png", "EA3-BackSlotB.png",
        *_seq("EA3-X%d.png", 1, 3),
        "KlemmNormsignaleingang.png", "KlemmUniversaleingang.png", "Klemm_mV_Eingang.png",
        "Prozesswertzuordnung.png", "Wirkung_der_Filterparameter.png",
    ],
    "Extra": [
        "ALODDATA.PNG", "DLODDATA.PNG", "LOGFILE.PNG", "LOGFILE2.PNG",
        "QM71-1_blockSchalter.PNG", "QM71-1_blockumpfang.PNG",
        "QM71-1_blockumpfang_mit_logger.PNG", "QM71-1_hauptseite.PNG",
        "QM71-1_info1.PNG", "QM71-1_info2.PNG", "QM71-1_kali1.PNG", "QM71-1_kali2.PNG",
        "QM71-1_parametrierung.PNG", "QM71-1_warns.PNG", "QM71_2_einPunkt.PNG",
        "QM71_2_schaltplan.png", "QM71_2_taster.PNG", "QM71_2_zweiPunkt.PNG",
        "TREND.png", "Tank-Bildschirm.png", "Tank-Schaltplan.png",
        *_seq("Tankform-%d.PNG", 1, 5), "Tankform-User.PNG",
    ],
    "Contru": [
        "C2-Gadap-001.PNG", "C2-Gadap-002.PNG",
        *_seq("C2-Ocv-2Pkt-%03d.PNG", 1, 5), "C2-Ocv-Msr-001.PNG",
        *_seq("C2-Ratio-%03d.PNG", 1, 4), "C2-SpBoost.PNG",
        *_seq("C2-SpRamp-%03d.PNG", 1, 5), "C2-SpSoftStart.PNG",
        *_seq("C2-SpTrack-%03d.PNG", 1, 3),
        "Pid-Parallel-Blockschaltbild.PNG", "Pid-Parallel-Blockschaltbild.png",
        "Plant-TuTg-Blockschaltbild.PNG", "Plant-TuTg.PNG",
    ],
    "ParvoSystem": [
        "Abschlusswiderstand.png", "ZK4401_Aufbau.png", "ZK4401_BusKoppler.png",
        "ZK4402_Aufbau.png", "ZK4415_Taktmodus.png", "ZK4420_Messumformer.png",
        "ZK4426Wirkung_der_Filterparameter.png", "ZK4426_Prozesswertzuordnung.png",
        "ZK4440_Aufbau.png", "ZK4440_BusKoppler.png", "XC_VKB.png", "XC_Modbus.png",
    ],
    "Prog": [
        "Fb-PROG1DATA.PNG", "Fb_PROG1-Ablauf-Diagramm.PNG", "Fb_PROG1-Bandbreite.PNG",
        "Fb_PROG1-Bandbreite.png", *_seq("Fb_PROG1-StartUp-%d.PNG", 1, 3),
        "Fb_PROG1-StateMachine-02.PNG", "Fb_PROG3-ContrConnect.PNG", "PROG3_Control.PNG",
        "PROG3_MasterSlaveConnection.PNG", "PROG3_PresetSegment.PNG", "PROG3_PresetTime.PNG",
        "PROG3_SearchProgram.PNG", "PROG3_SearchSegment.PNG",
    ],
    "YfmComm": [
        "PORT_PB_Ansicht.png", "PORT_PB_Aufbau_Nimbra.png", "PORT_PB_Aufbau_IO_Controller.png",
        "PORT_PN_Aufbau_Nimbra.png", "PORT_PN_Aufbau_IO_Controller.png",
    ],
}

# Pictures of one language only.
LANGUAGE_PICTURES = {
    ("Extra", "de"): ["CALLPG-ExportText-de.png", "CALPG-ExportText-List-de.png"],
    ("Extra", "en"): ["CALLPG-ExportText-en.png", "CALPG-ExportText-List-en.png"],
    ("ParvoSystem", "de"): ["ZK4426_Beispiel_Messumformer_Anschluss.png",
                            "ZK4430_Anschlussbild.png", "ZK4432_Anschlussbild.png"],
}

# Pages whose body is a single line break.
PLACEHOLDERS = {
    ("Device", "de"): ["FRONT_USB", "SYSTEM"], ("Device", "en"): ["FRONT_USB", "SYSTEM"],
    ("Extra", "de"): ["LOGDATA", "STATUS", "SYSTEM", "TEST"],
    ("Extra", "en"): ["LOGDATA", "STATUS", "SYSTEM", "TEST"],
    ("Contru", "de"): ["FASTPWM"], ("Contru", "en"): ["FASTPWM"],
    ("YfmComm", "de"): ["PORT_PN2"], ("YfmComm", "en"): ["PORT_PN2"],
    ("ParvoSystem", "en"): ["ZK4432_0_1"],
}

YFM_PAGES = ["PORT_PB", "PORT_PN", "PORT_PN2"]


def pictures(name, lang):
    return PICTURES[name] + LANGUAGE_PICTURES.get((name, lang), [])
