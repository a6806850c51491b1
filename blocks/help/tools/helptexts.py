"""The prose of the block help pages, German and English.

page(<Name>, <BLOCK>, <lang>) gives the page's description (the text under
the description heading) and its sections (after the tables), and whether
the page is HTML 4.01 Strict."""

import re


def P(text):
    return "<p>%s</p>" % text


def IMG(src):
    return '<p><img src="%s" alt="%s"></p>' % (src, src.rsplit(".", 1)[0])


def H(text, anchor=None, level=3):
    if anchor:
        return '<h%d><a name="%s"></a>%s</h%d>' % (level, anchor, text, level)
    return "<h%d>%s</h%d>" % (level, text, level)


def TABLE(header, rows):
    out = ['<table border="1" cellpadding="3" cellspacing="0">',
           "<tr>" + "".join("<th>%s</th>" % h for h in header) + "</tr>"]
    for row in rows:
        out.append("<tr>" + "".join("<td>%s</td>" % c for c in row) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def TOC(entries):
    """entries: (anchor, text); the list that opens a longer page."""
    items = ['<li><a href="#%s">%s</a></li>' % (a, t) for a, t in entries]
    return '<ul id="mozToc">\n%s\n</ul>' % "\n".join(items)


def sections_with_toc(lang, topics):
    """topics: (anchor, heading, html); a table of contents and the sections."""
    toc = TOC([(a, h) for a, h, _ in topics])
    body = "\n".join(H(h, a) + "\n" + text for a, h, text in topics)
    return toc, body


def pick(lang, de, en):
    return de if lang == "de" else en


# ---------------------------------------------------------------- BlocksComm

def comm(block, lang):
    L = lambda de, en: pick(lang, de, en)  # noqa: E731
    d, s = "", []
    m = re.match(r"^(M_)?(AREAD|AWRITE|DREAD|DWRITE)(16|32)?(_2)?$", block)
    if block == "PORT_ETH":
        d = P(L("Der Block gibt die Ethernet-Schnittstelle des Geräts für Modbus TCP frei. "
                "Das Gerät antwortet dann als Modbus-Slave auf Anfragen eines Masters; die Lese- und "
                "Schreibblöcke ohne „M_“ stellen dessen Registerbereich bereit.",
                "The block enables the device's Ethernet interface for Modbus TCP. The device then "
                "answers a master's requests as a Modbus slave; the read and write blocks without "
                "\"M_\" provide its register area."))
        s += [H(L("Anwendungsbeispiel", "Application example")), IMG("Example-PORT_ETH.PNG"),
              P(L("Ein Leitsystem liest über Ethernet die Messwerte, die ein AWRITE16-Block in den "
                  "Registerbereich schreibt.",
                  "A control system reads over Ethernet the measured values that an AWRITE16 block "
                  "puts into the register area."))]
    elif block == "PORT_RTU":
        d = P(L("Der Block betreibt eine der seriellen Schnittstellen als Modbus-RTU-Slave. Welche "
                "Schnittstelle verwendet wird, legt der Parameter für den Port fest.",
                "The block runs one of the serial interfaces as a Modbus RTU slave. The port "
                "parameter selects the interface."))
        s += [H(L("Anwendungsbeispiel", "Application example")), IMG("ExampleRtu.PNG"),
              P(L("Ein Bediengerät am RS485-Bus fragt die Werte des Geräts zyklisch ab.",
                  "An operator panel on the RS485 bus polls the device's values cyclically."))]
    elif block.startswith("PORT_SERIAL_"):
        slot = block[-4:]
        d = P(L("Der Block stellt die RS485-Schnittstelle auf dem Steckplatz %s ein: Verwendung, "
                "Baudrate, Datenformat. Die Modbus-Blöcke für RTU beziehen sich auf diesen Port." % slot,
                "The block sets up the RS485 interface in slot %s: usage, baud rate, data format. "
                "The Modbus RTU blocks refer to this port." % slot))
        s += [H(L("Anschluss", "Connection")), IMG("CommConector-%s.PNG" % slot),
              TABLE([L("Klemme", "Terminal"), L("Signal", "Signal")],
                    [["1", "A (D+)"], ["2", "B (D-)"], ["3", "GND"]]),
              P(L("Am Ende der Busleitung ist ein Abschlusswiderstand zu setzen.",
                  "Terminate the bus line at its end."))]
    elif block.startswith("M_DEVICE_"):
        tcp = "TCP" in block
        d = P(L("Der Block beschreibt ein entferntes Modbus-Gerät, das das Gerät als Master anspricht, "
                "%s. Die Lese- und Schreibblöcke „M_…“ werden über ihren Slot-Eingang mit diesem "
                "Block verbunden; der Ausgang valid meldet, dass alle zugeordneten Übertragungen "
                "gelingen." % ("über Ethernet mit IP-Adresse und Port" if tcp else
                               "über eine serielle Schnittstelle, deren Port-Block am Eingang port hängt"),
                "The block describes a remote Modbus device that the device addresses as master, %s. "
                "The read and write blocks \"M_...\" connect to this block through their slot input; "
                "the output valid reports that all their transfers succeed." %
                ("over Ethernet by IP address and port" if tcp else
                 "over a serial interface whose port block is wired to the input port")))
        pictures = {"M_DEVICE_TCP": "Example-M_DEVICE_TCP.PNG",
                    "M_DEVICE_TCP_2": "M_DEVICE_TCP_2_Example.PNG",
                    "M_DEVICE_RTU": "ModbusSlave-RTU-Example.PNG",
                    "M_DEVICE_RTU_2": "M_DEVICE_RTU_2_Example.PNG"}
        s += [H(L("Anwendungsbeispiel", "Application example")), IMG(pictures[block]),
              P(L("Ein Gerät liest über diesen Block die Werte eines Messumformers und schreibt "
                  "Sollwerte an einen Stellantrieb.",
                  "Through this block the device reads a transmitter's values and writes setpoints "
                  "to an actuator."))]
    elif m:
        master, kind, width, triggered = m.groups()
        analog = kind.startswith("A")
        read = "READ" in kind
        what = L(("Analogwerte (%s Bit)" % width) if analog else "Digitalwerte",
                 ("analog values (%s bit)" % width) if analog else "digital values")
        if master:
            d = P(L("Der Block %s %s %s eines entfernten Modbus-Geräts. Er wird über den Eingang slot "
                    "mit einem Geräteblock „M_DEVICE_…“ verbunden; je Wert werden Funktionscode und "
                    "Registeradresse eingestellt." % ("liest" if read else "schreibt", what,
                                                     "aus den Registern" if read else "in die Register"),
                    "The block %s %s %s a remote Modbus device. Its input slot connects it to a device "
                    "block \"M_DEVICE_...\"; function code and register address are set per value." %
                    ("reads" if read else "writes", what, "from the registers of" if read else "to the registers of")))
            s += [H(L("Anwendungsbeispiel", "Application example")), IMG("Example-M_DEVICE_TCP.PNG"),
                  P(L("Der Geräteblock stellt die Verbindung her, dieser Block überträgt die Werte.",
                      "The device block makes the connection, this block transfers the values."))]
        else:
            d = P(L("Der Block %s %s im Modbus-Registerbereich des Geräts, den ein Master über den "
                    "Ethernet- oder RTU-Port erreicht. Die Registeradresse wird als Parameter "
                    "eingestellt." % ("liest" if read else "schreibt", what),
                    "The block %s %s in the device's Modbus register area, which a master reaches "
                    "through the Ethernet or RTU port. The register address is a parameter." %
                    ("reads" if read else "writes", what)))
            s += [H(L("Anwendungsbeispiel", "Application example")), IMG("Example-%s.PNG" % block),
                  P(L("Der Master %s die Werte zyklisch." % ("schreibt" if read else "liest"),
                      "The master %s the values cyclically." % ("writes" if read else "reads")))]
        if triggered:
            s += [H(L("Zustände der Modbus-Kommunikation", "States of the Modbus communication")),
                  TABLE([L("Zustand", "State"), L("Bedeutung", "Meaning")], [
                      [L("Warten", "Waiting"), L("Die Auslösebedingung (Trigger Enable) ist nicht erfüllt; es wird nichts gesendet.",
                                                  "The trigger condition (Trigger Enable) is not met; nothing is sent.")],
                      [L("Senden", "Sending"), L("Die Bedingung ist erfüllt: die Werte werden geschrieben.",
                                                 "The condition is met: the values are written.")],
                      [L("Erfolgreich", "Succeeded"), L("Alle Schreibaufträge wurden bestätigt; valid ist 1.",
                                                         "Every write was acknowledged; valid is 1.")],
                      [L("Fehler", "Failed"), L("Ein Auftrag schlug fehl; valid ist 0, das Fehlerbit ist gesetzt und der Auftrag wird im nächsten Zyklus wiederholt.",
                                                "A write failed; valid is 0, the error bit is set and the write is repeated in the next cycle.")],
                  ])]
    if block.endswith("_2") and block.startswith("M_DEVICE_"):
        s += [H(L("Zustände der Modbus-Kommunikation", "States of the Modbus communication")),
              TABLE([L("Auslösung", "Trigger"), L("Kommunikation", "Communication")], [
                  [L("Zustand nicht gesetzt", "Low level"), L("läuft, solange trigger 0 ist", "runs while trigger is 0")],
                  [L("Zustand gesetzt", "High level"), L("läuft, solange trigger 1 ist", "runs while trigger is 1")],
                  [L("Steigende Flanke", "Rising edge"), L("ein Austausch nach dem Wechsel von 0 auf 1", "one exchange after a change from 0 to 1")],
                  [L("Fallende Flanke", "Falling edge"), L("ein Austausch nach dem Wechsel von 1 auf 0", "one exchange after a change from 1 to 0")],
              ])]
    return {"description": d, "sections": "\n".join(s)}


# -------------------------------------------------------------- BlocksDevice

def device(block, lang):
    L = lambda de, en: pick(lang, de, en)  # noqa: E731
    slot = "A" if "_A" in block else "B"
    io3 = block.startswith(("DIO6", "COUNTER2"))
    back = ("EA3-BackSlot%s.png" if io3 else "BackSlot%s.png") % slot
    s = []
    if block == "LED":
        d = P(L("Die Eingänge schalten die rote und die grüne LED der Gerätefront.",
                "The inputs switch the red and the green LED on the device front."))
    elif block == "KEY":
        d = P(L("Die Ausgänge z1 bis z4 sind 1, solange die zugehörige Taste der Front gedrückt ist.",
                "The outputs z1 to z4 are 1 while the front key of the same number is pressed."))
    elif block == "CLOCK":
        d = P(L("Der Block gibt Datum und Uhrzeit der Geräteuhr aus.", "The block outputs the date and time of the device clock.")) + "\n" + \
            TABLE([L("Ausgang", "Output"), L("Wertebereich", "Range")],
                  [["year", "2000 … 2099"], ["month", "1 … 12"], ["day", "1 … 31"],
                   ["hour", "0 … 23"], ["minute", "0 … 59"], ["second", "0 … 59"]])
    elif block == "RELAIS":
        d = P(L("Der Block schaltet die Relais des Grundgeräts.", "The block switches the relays of the base unit."))
        s += [H(L("Anschluss", "Connection")), IMG("BackRelais.png"),
              TABLE([L("Klemme", "Terminal"), L("Signal", "Signal")],
                    [["11/12/14", L("Relais 1 (Wechsler)", "Relay 1 (change-over)")],
                     ["21/22/24", L("Relais 2 (Wechsler)", "Relay 2 (change-over)")]])]
    elif block.startswith("DINPOUT") or block.startswith("DIO6"):
        d = P(L("Digitale Ein- und Ausgänge der Karte auf Steckplatz %s. Je Kanal legt der Modus fest, "
                "ob er als Eingang oder als Schaltausgang arbeitet." % slot,
                "Digital inputs and outputs of the card in slot %s. Per channel the mode decides "
                "whether it works as an input or as a switching output." % slot))
        s += connection(lang, back, "EA3-X1.png" if io3 else "EA-X1.png",
                        [["%d" % (i + 1), "d%d / z%d" % (i + 1, i + 1)] for i in range(6)] + [["7", "24 V"], ["8", "GND"]])
    elif block.startswith("AINP"):
        universal = block[-1] in "13"
        mv = block.endswith("S")
        kind = ("KlemmUniversaleingang.png" if universal else
                "Klemm_mV_Eingang.png" if mv else "KlemmNormsignaleingang.png")
        d = P(L("Analoger Eingang auf Steckplatz %s: %s. Der Messwert wird gefiltert, auf den "
                "Prozesswertbereich umgerechnet und am Ausgang AI ausgegeben; valid ist 0 bei "
                "Fühlerbruch oder Bereichsüberschreitung, AI dann der Fehlerwert." %
                (slot, "Universaleingang für Thermoelemente, Widerstandsthermometer und Normsignale" if universal
                 else "Millivolt-Eingang" if mv else "Normsignaleingang 0/4…20 mA bzw. 0…10 V"),
                "Analog input in slot %s: %s. The measured value is filtered, scaled to the process "
                "value range and output at AI; valid is 0 on a sensor break or out of range, AI then "
                "holds the fault value." %
                (slot, "universal input for thermocouples, resistance thermometers and standard signals" if universal
                 else "millivolt input" if mv else "standard signal input 0/4...20 mA or 0...10 V")))
        rows = [["1", "+"], ["2", "-"]]
        if universal:
            rows.append(["3", L("Fühler (3-Leiter)", "Sensor (3-wire)")])
        s += connection(lang, back, kind, rows)
        s += [H(L("Vorgehensweise", "Method")),
              P(L("1. Eingangstyp und Einheit wählen. 2. Feldwert min/max auf den Signalbereich des "
                  "Gebers setzen und Prozesswert min/max auf den angezeigten Bereich. 3. Filterzeit und "
                  "Filterbandbreite einstellen: Sprünge größer als die Bandbreite werden ungefiltert "
                  "übernommen.",
                  "1. Choose the input type and unit. 2. Set field value min/max to the sensor's "
                  "signal range and process value min/max to the range shown. 3. Set the filter time "
                  "and filter band width: steps larger than the band width pass unfiltered.")),
              IMG("Prozesswertzuordnung.png"), IMG("Wirkung_der_Filterparameter.png")]
    elif block.startswith("AOUT"):
        d = P(L("Analoger Ausgang auf Steckplatz %s; der Eingangswert wird auf das Ausgangssignal "
                "umgerechnet." % slot,
                "Analog output in slot %s; the input value is scaled to the output signal." % slot))
        s += connection(lang, back, "EA-X%d.png" % (4 if block.endswith("1") else 5),
                        [["1", "+"], ["2", "-"]])
    elif block.startswith("COUNTER"):
        d = P(L("Zählereingang auf Steckplatz %s. Der Block zählt Impulse oder misst deren Frequenz; "
                "reset setzt den Zähler auf den Reset-Wert, set übernimmt den Wert am Eingang." % slot,
                "Counter input in slot %s. The block counts pulses or measures their frequency; reset "
                "sets the counter to the reset value, set takes the value at its input." % slot))
        n = block[-1]
        s += connection(lang, back, ("EA3-X%s.png" % n) if io3 else "EA-X%d.png" % (1 + int(n)),
                        [["1", L("Impuls", "Pulse")], ["2", "GND"]])
        s += [H(L("Zählen", "Counting")),
              P(L("Jede steigende Flanke erhöht den Zählerstand, bei gesetztem Eingang direction "
                  "wird abwärts gezählt; Stop hält den Zähler an.",
                  "Every rising edge adds one, with direction set the counter counts down; Stop "
                  "halts the counter.")),
              H(L("Frequenzmessung", "Frequency measurement")),
              P(L("Die Impulse werden über die Messzeit gezählt; Count ist dann die Frequenz in Hz.",
                  "The pulses are counted over the measuring time; Count then is the frequency in Hz."))]
    else:
        d = ""
    return {"description": d, "sections": "\n".join(s)}


def connection(lang, back, terminal, rows):
    L = lambda de, en: pick(lang, de, en)  # noqa: E731
    return [H(L("Anschluss", "Connection")), IMG(back), IMG(terminal),
            TABLE([L("Klemme", "Terminal"), L("Signal", "Signal")], rows)]


# --------------------------------------------------------------- BlocksExtra

def extra(block, lang):
    L = lambda de, en: pick(lang, de, en)  # noqa: E731
    s, strict = [], False
    if block in ("ACONST", "DCONST"):
        d = P(L("Der Block gibt einen im Gerät einstellbaren %s Wert aus. Der Wert bleibt nach einem "
                "Neustart erhalten." % ("analogen" if block == "ACONST" else "digitalen"),
                "The block outputs %s value that can be set on the device. The value is kept over a "
                "restart." % ("an analog" if block == "ACONST" else "a digital")))
    elif block == "CONST":
        d = P(L("Der Block stellt mehrere konstante Werte bereit, die als Parameter eingestellt werden.",
                "The block provides several constant values that are set as parameters."))
    elif block == "BLPARA":
        d = P(L("Der Block liest und schreibt einen Parameter eines anderen Blocks. Y1 zeigt den "
                "aktuellen Wert; eine steigende Flanke an store übernimmt X1 als neuen Wert.",
                "The block reads and writes a parameter of another block. Y1 shows the current "
                "value; a rising edge at store takes X1 as the new value."))
        s += [H(L("Speicherung der Blockparameter", "Storage of the block parameters")),
              P(L("Geänderte Parameter werden im nichtflüchtigen Speicher abgelegt. Da dieser nur "
                  "begrenzt oft beschrieben werden kann, sollte store nicht zyklisch, sondern nur "
                  "bei einer echten Änderung gesetzt werden. valid meldet, dass die Speicherung "
                  "gelungen ist.",
                  "Changed parameters are kept in non-volatile memory. That memory takes a limited "
                  "number of writes, so set store only on a real change, not cyclically. valid "
                  "reports that the value was stored."))]
    elif block == "CALLPG":
        d = P(L("Der Block ruft eine Bedienseite des Geräts auf und gibt die Nummer der aktuellen "
                "Seite aus.", "The block calls an operating page of the device and outputs the "
                "number of the current page."))
        s += [H(L("Texte exportieren", "Exporting texts")),
              P(L("Die Seitentexte lassen sich für die Übersetzung als Liste exportieren.",
                  "The page texts can be exported as a list for translation.")),
              IMG("CALLPG-ExportText-%s.png" % lang), IMG("CALPG-ExportText-List-%s.png" % lang)]
    elif block == "PASSH":
        d = P(L("Zugangskontrolle: level am Eingang gibt die Basisebene vor, der Ausgang die nach "
                "Eingabe des Passworts aktive Bedienebene.",
                "Access control: the input level sets the base level, the output the operating "
                "level active after the password was entered."))
    elif block == "LANG":
        d = P(L("Der Block gibt die Gerätesprache vor und meldet die aktive Sprache.",
                "The block sets the device language and reports the active one."))
    elif block == "TREND":
        d = P(L("Der Block zeichnet bis zu vier Eingangsgrößen als Trend auf der Bedienseite auf.",
                "The block records up to four input variables as a trend on the operating page."))
        s += [IMG("TREND.png")]
    elif block in ("ALOGDATA", "DLOGDATA"):
        analog = block == "ALOGDATA"
        d = P(L("Datenblock des Datenloggers für %s. Er wird über slot mit einem Steuerblock LOGFILE "
                "oder LOGFILE2 verbunden." % ("Analogwerte" if analog else "Digitalwerte"),
                "Data block of the data logger for %s values. Its slot connects it to a control block "
                "LOGFILE or LOGFILE2." % ("analog" if analog else "digital")))
        s += [IMG("ALODDATA.PNG" if analog else "DLODDATA.PNG")]
    elif block in ("LOGFILE", "LOGFILE2"):
        d = P(L("Steuerblock des Datenloggers: er legt fest, wann aufgezeichnet wird, und verwaltet "
                "die Aufzeichnungsdatei.", "Control block of the data logger: it decides when "
                "values are recorded and manages the log file."))
        s += [H(L("Kapazität und Dateien", "Capacity and files")),
              P(L("Die Aufzeichnung läuft, bis der Speicher voll ist (end), oder als Ringspeicher. reset "
                  "bereitet eine neue Aufzeichnung vor, expcsv exportiert die Aufzeichnung als CSV-Datei%s." %
                  (", deren Fortschritt csvBusy, csvReady und csvError melden" if block == "LOGFILE2" else ""),
                  "Recording runs until the memory is full (end), or as a ring buffer. reset prepares a "
                  "new recording, expcsv exports the recording as a CSV file%s." %
                  (", whose progress csvBusy, csvReady and csvError report" if block == "LOGFILE2" else ""))),
              IMG("%s.PNG" % block)]
    elif block == "TANK":
        strict = True
        d = P(L("Der Block berechnet aus Füllhöhe und Dichte Volumen und Gewicht des Tankinhalts "
                "für die gewählte Tankform.",
                "From the filling height and density the block computes the volume and weight of "
                "the tank content for the chosen tank shape."))
        forms = "\n".join(IMG("Tankform-%d.PNG" % i) for i in range(1, 6))
        toc, body = sections_with_toc(lang, [
            ("mozTocId100001", L("Tankformen", "Tank shapes"),
             P(L("Fünf Formen sind fest hinterlegt; ihre Maße werden als Parameter eingegeben.",
                 "Five shapes are built in; their dimensions are entered as parameters.")) + "\n" + forms),
            ("mozTocId100002", L("Benutzerdefinierte Tankform", "User-defined tank shape"),
             P(L("Für andere Formen wird eine Tabelle aus Füllhöhe und Volumen eingegeben; dazwischen "
                 "wird linear interpoliert.", "For other shapes, enter a table of filling height and "
                 "volume; values in between are interpolated linearly.")) + "\n" + IMG("Tankform-User.PNG")),
            ("mozTocId100003", L("Anschluss", "Connection"), IMG("Tank-Schaltplan.png")),
            ("mozTocId100004", L("Bedienseite", "Operating page"), IMG("Tank-Bildschirm.png")),
        ])
        d = toc + "\n" + d
        s.append(body)
    elif block == "QM71_1":
        d = P(L("pH-Messumformer: der Block rechnet das Stromsignal 4…20 mA mit Temperaturkompensation "
                "in den pH-Wert um und führt die Kalibrierung mit zwei Pufferlösungen.",
                "pH transmitter: the block converts the 4...20 mA current signal with temperature "
                "compensation into the pH value and guides the calibration with two buffer solutions."))
        s += [H(L("Blockumfang", "Block scope")), IMG("QM71-1_blockumpfang.PNG"),
              IMG("QM71-1_blockumpfang_mit_logger.PNG"), IMG("QM71-1_blockSchalter.PNG"),
              H(L("Bedienseiten", "Operating pages")), IMG("QM71-1_hauptseite.PNG"),
              IMG("QM71-1_info1.PNG"), IMG("QM71-1_info2.PNG"), IMG("QM71-1_parametrierung.PNG"),
              H(L("Kalibrierung", "Calibration")),
              P(L("Puffer 1 und Puffer 2 nacheinander eintauchen und warten, bis der Wert eingeschwungen "
                  "ist; Steilheit und Nullpunkt werden daraus berechnet.",
                  "Immerse buffer 1 and buffer 2 in turn and wait until the value has settled; slope "
                  "and zero point are computed from them.")),
              IMG("QM71-1_kali1.PNG"), IMG("QM71-1_kali2.PNG"),
              H(L("Warnungen", "Warnings")), IMG("QM71-1_warns.PNG")]
    elif block == "QM71_2":
        d = P(L("Redox-Messumformer: der Block rechnet das Stromsignal 4…20 mA in mV oder Prozent um.",
                "Redox transmitter: the block converts the 4...20 mA current signal into mV or percent."))
        s += [H(L("Anschluss", "Connection")), IMG("QM71_2_schaltplan.png"),
              H(L("Kalibrierung", "Calibration")),
              P(L("Ein-Punkt- oder Zwei-Punkt-Kalibrierung, ausgelöst über die Taste.",
                  "One-point or two-point calibration, started with the key.")),
              IMG("QM71_2_taster.PNG"), IMG("QM71_2_einPunkt.PNG"), IMG("QM71_2_zweiPunkt.PNG")]
    else:
        d = ""
    return {"description": d, "sections": "\n".join(s), "strict": strict}


# -------------------------------------------------------------- BlocksContru

def contru(block, lang):
    L = lambda de, en: pick(lang, de, en)  # noqa: E731
    s = []
    if block in ("CONTRU", "CONTRU2"):
        d = P(L("Universeller Regler mit PID-Verhalten für Heizen, Kühlen und Motorstellglieder, "
                "mit Hand- und Abschaltbetrieb, internem und externem Sollwert.",
                "Universal controller with PID behaviour for heating, cooling and motor actuators, "
                "with manual and off modes, internal and external setpoint."))
        pid = "Pid-Parallel-Blockschaltbild.PNG" if block == "CONTRU" else "Pid-Parallel-Blockschaltbild.png"
        base = 200000 if block == "CONTRU" else 300000
        topics = [
            ("PID", L("Reglerstruktur", "Controller structure"),
             P(L("P-, I- und D-Anteil wirken parallel auf die Regelabweichung.",
                 "The P, I and D terms act in parallel on the control deviation.")) + "\n" + IMG(pid)),
            ("Ramp", L("Sollwertrampe", "Setpoint ramp"),
             P(L("Ein Sollwertsprung wird mit der eingestellten Steigung angefahren.",
                 "A setpoint step is approached at the set gradient.")) + "\n" +
             "\n".join(IMG("C2-SpRamp-%03d.PNG" % i) for i in range(1, 6))),
            ("Soft", L("Sanftanlauf und Boost", "Soft start and boost"),
             IMG("C2-SpSoftStart.PNG") + "\n" + IMG("C2-SpBoost.PNG")),
            ("Track", L("Sollwertnachführung", "Setpoint tracking"),
             P(L("Beim Wechsel von Hand auf Automatik übernimmt der Sollwert den Istwert.",
                 "When switching from manual to automatic the setpoint takes the process value.")) + "\n" +
             "\n".join(IMG("C2-SpTrack-%03d.PNG" % i) for i in range(1, 4))),
            ("Ratio", L("Verhältnisregelung", "Ratio control"),
             "\n".join(IMG("C2-Ratio-%03d.PNG" % i) for i in range(1, 5))),
            ("Gadap", L("Parameterumschaltung", "Gain adaption"),
             IMG("C2-Gadap-001.PNG") + "\n" + IMG("C2-Gadap-002.PNG")),
            ("Ocv", L("Zweipunktregler und Stellungsrückmeldung", "Two-point control and position feedback"),
             "\n".join(IMG("C2-Ocv-2Pkt-%03d.PNG" % i) for i in range(1, 6)) + "\n" + IMG("C2-Ocv-Msr-001.PNG")),
        ]
        if block == "CONTRU":
            topics = topics[:3]
        topics = [("mozTocId%d" % (base + i + 1), h, t) for i, (_, h, t) in enumerate(topics)]
        toc, body = sections_with_toc(lang, topics)
        d = toc + "\n" + d
        s.append(body)
    elif block == "PLANTTUTG":
        d = P(L("Prozessmodell zum Testen eines Reglers: eine Strecke mit Verzugszeit Tu und "
                "Ausgleichszeit Tg, gespeist von den Stellsignalen des Reglers; Störgrößen lassen "
                "sich am Ein- und Ausgang aufschalten.",
                "Process model for testing a controller: a plant with delay time Tu and balance "
                "time Tg, fed by the controller's actuating signals; disturbances can be added at "
                "its input and output."))
        s += [IMG("Plant-TuTg-Blockschaltbild.PNG"), IMG("Plant-TuTg.PNG")]
    elif block == "PWM":
        d = P(L("Pulsweitenmodulation: der Ausgang Y1 wird im Takt der Periodendauer so lange "
                "eingeschaltet, wie es das Tastverhältnis Y (0…100 %) verlangt.",
                "Pulse width modulation: within each period the output Y1 is switched on for the "
                "share that the duty cycle Y (0...100 %) asks for."))
    else:
        d = ""
    return {"description": d, "sections": "\n".join(s)}


# --------------------------------------------------------- BlocksParvoSystem

PARVO_MODULES = {
    "ZK4410_0_1": ("acht digitale Eingänge in PNP-Logik (plusschaltend)", "eight digital inputs in PNP logic (sourcing)"),
    "ZK4410_1_1": ("acht digitale Eingänge in NPN-Logik (minusschaltend)", "eight digital inputs in NPN logic (sinking)"),
    "ZK4410_2_1": ("acht potentialfreie digitale Eingänge", "eight isolated digital inputs"),
    "ZK4412_0_1": ("vier digitale Eingänge", "four digital inputs"),
    "ZK4415_0_1": ("acht digitale Ausgänge mit Taktbetrieb", "eight digital outputs with pulsed mode"),
    "ZK4415_1_1": ("acht digitale Ausgänge mit Freilaufdiode und Taktbetrieb", "eight digital outputs with free-wheeling diode and pulsed mode"),
    "ZK4416_0_1": ("vier Relaisausgänge", "four relay outputs"),
    "ZK4420_0_1": ("vier analoge Normsignaleingänge", "four analog standard signal inputs"),
    "ZK4421_0_2": ("zwei Potentiometereingänge", "two potentiometer inputs"),
    "ZK4422_0_1": ("zwei analoge Eingänge", "two analog inputs"),
    "ZK4425_0_1": ("vier analoge Ausgänge", "four analog outputs"),
    "ZK4426_0_2": ("zwei analoge Ein-/Ausgänge", "two analog inputs/outputs"),
    "ZK4430_0_2": ("vier Eingänge für Widerstandsthermometer Pt100", "four inputs for Pt100 resistance thermometers"),
    "ZK4430_1_2": ("vier Eingänge für Widerstandsthermometer Pt1000", "four inputs for Pt1000 resistance thermometers"),
    "ZK4430_2_2": ("vier Eingänge für Pt100 oder Pt1000", "four inputs for Pt100 or Pt1000"),
    "ZK4431_0_2": ("zwei Thermoelementeingänge", "two thermocouple inputs"),
    "ZK4431_1_2": ("zwei Eingänge für Thermoelemente oder Sauerstoffsonden", "two inputs for thermocouples or oxygen probes"),
    "ZK4431_2_2": ("vier Thermoelementeingänge", "four thermocouple inputs"),
    "ZK4432_0_1": ("einen pH-Eingang mit Pt1000-Temperaturfühler", "one pH input with a Pt1000 temperature sensor"),
}

PARVO_PICTURES = {
    "ZK4415_0_1": ["ZK4415_Taktmodus.png"], "ZK4415_1_1": ["ZK4415_Taktmodus.png"],
    "ZK4420_0_1": ["ZK4420_Messumformer.png"],
    "ZK4426_0_2": ["ZK4426_Prozesswertzuordnung.png", "ZK4426Wirkung_der_Filterparameter.png",
                   "ZK4426_Beispiel_Messumformer_Anschluss.png"],
    "ZK4430_0_2": ["ZK4430_Anschlussbild.png"], "ZK4430_1_2": ["ZK4430_Anschlussbild.png"],
    "ZK4430_2_2": ["ZK4430_Anschlussbild.png"], "ZK4432_0_1": ["ZK4432_Anschlussbild.png"],
}


def parvo(block, lang):
    L = lambda de, en: pick(lang, de, en)  # noqa: E731
    s = []
    if block in ("ZK4401_0_4", "ZK4402_0_4", "ZK4440_0_1"):
        bus = {"ZK4401_0_4": "Modbus RTU", "ZK4402_0_4": "Ethernet (Modbus TCP)", "ZK4440_0_1": L("VKB-Bus", "VKB bus")}[block]
        d = P(L("Buskoppler für %s: er verbindet das Gerät mit einer Station des Modulsystems. Die "
                "E/A-Module der Station werden über ihren Eingang slot an den Koppler gehängt; conf "
                "meldet einen Konfigurationsfehler, valid den fehlerfreien Datenaustausch." % bus,
                "Bus coupler for %s: it connects the device to a station of the module system. The "
                "station's I/O modules hang off the coupler through their slot input; conf reports a "
                "configuration error, valid a faultless data exchange." % bus))
        s += [H(L("Systemaufbau", "System structure"))]
        if block == "ZK4401_0_4":
            s += [IMG("ZK4401_Aufbau.png"), IMG("ZK4401_BusKoppler.png"),
                  H(L("Schnittstelle", "Interface")), IMG("XC_Modbus.png"),
                  P(L("Die Adresse des Kopplers wird als Parameter eingestellt; die Busleitung ist an "
                      "beiden Enden abzuschließen.", "The coupler's address is a parameter; terminate "
                      "the bus line at both ends.")), IMG("Abschlusswiderstand.png")]
        elif block == "ZK4402_0_4":
            s += [IMG("ZK4402_Aufbau.png")]
        else:
            s += [IMG("ZK4440_Aufbau.png"), IMG("ZK4440_BusKoppler.png"),
                  H(L("Schnittstelle", "Interface")), IMG("XC_VKB.png")]
    else:
        de, en = PARVO_MODULES[block]
        d = P(L("E/A-Modul des Modulsystems mit %s. Der Eingang slot verbindet es mit dem Koppler "
                "seiner Station; die Reihenfolge der Module folgt der Reihenfolge am Koppler." % de,
                "I/O module of the module system with %s. Its slot input connects it to its "
                "station's coupler; the modules follow the order at the coupler." % en))
        s += [H(L("Funktionen und Parametrierung", "Functions and parameter settings")),
              P(L("Die Kanäle werden mit den Parametern des Blocks eingestellt (siehe Tabelle). Bei "
                  "einem Fehler eines Kanals gibt der Block den eingestellten Fehlerwert bzw. "
                  "Fehlerzustand aus und setzt valid auf 0.",
                  "The channels are set with the block's parameters (see the table). When a channel "
                  "fails, the block outputs the set fault value or fault state and sets valid to 0."))]
        for picture in PARVO_PICTURES.get(block, []):
            s.append(IMG(picture))
    return {"description": d, "sections": "\n".join(s)}


# ---------------------------------------------------------------- BlocksProg

PROG1_TOPICS = [
    ("mozTocId480411", "Program data"),
    ("mozTocId480421", "States"),
    ("mozTocId480431", "Start-up behaviour"),
    ("mozTocId480441", "Band width"),
]


def prog(block, lang):
    s = []
    if block == "PROG1":
        d = P("Setpoint programmer: it runs a program of segments, each with a target setpoint, a "
              "segment time and six control tracks, and outputs the current setpoint sp. start "
              "starts and stops the program, reset returns it to its start.")
        texts = {
            "mozTocId480411": P("The segments come from PROG1DATA blocks wired in a chain; progno selects "
                                "the program.") + "\n" + IMG("Fb_PROG1-Ablauf-Diagramm.PNG"),
            "mozTocId480421": P("status shows the program state: reset, running, stopped, ended.") + "\n" +
                              IMG("Fb_PROG1-StateMachine-02.PNG"),
            "mozTocId480431": P("At start the program can begin at the process value pv instead of the "
                                "first setpoint; the segment search finds the segment that fits pv.") + "\n" +
                              "\n".join(IMG("Fb_PROG1-StartUp-%d.PNG" % i) for i in range(1, 4)),
            "mozTocId480441": P("With a band width set, the program time stops while pv lies outside the "
                                "band around the setpoint.") + "\n" + IMG("Fb_PROG1-Bandbreite.PNG"),
        }
        toc, body = sections_with_toc(lang, [(a, h, texts[a]) for a, h in PROG1_TOPICS])
        d = toc + "\n" + d
        s.append(body)
    elif block == "PROG2":
        d = P("Setpoint programmer like PROG1, with the input PvValid: while the process value is "
              "faulty, the program holds and resumes as the recovery mode says.")
        links = ", ".join('<a href="PROG1.en.html#%s">%s</a>' % (a, h) for a, h in PROG1_TOPICS)
        s += [H("See also"), P("PROG1: " + links + "."),
              H("Band width"), IMG("Fb_PROG1-Bandbreite.png")]
    elif block == "PROG1DATA":
        d = P("Program data of one segment for PROG1 and PROG2: setpoint, segment time and the six "
              "control tracks. The blocks are chained; each passes its inputs on when it is not the "
              "active segment.")
        s += [IMG("Fb-PROG1DATA.PNG")]
    else:
        d = P("Programmer whose programs are made of channels, with preset to a time or a segment, "
              "search run, hold and continue, eight control tracks and a cascade slot for master and "
              "slave programmers.")
        s += [H("Control"), IMG("PROG3_Control.PNG"), IMG("Fb_PROG3-ContrConnect.PNG"),
              H("Preset"), IMG("PROG3_PresetTime.PNG"), IMG("PROG3_PresetSegment.PNG"),
              H("Search run"), IMG("PROG3_SearchProgram.PNG"), IMG("PROG3_SearchSegment.PNG"),
              H("Master and slave"), IMG("PROG3_MasterSlaveConnection.PNG")]
    return {"description": d, "sections": "\n".join(s)}


# ------------------------------------------------------------- BlocksYfmComm

YFM_TITLES = {
    "de": {"PORT_PB": "Profibus-DP-Port", "PORT_PN": "PROFINET-Port", "PORT_PN2": "PROFINET-Port 2"},
    "en": {"PORT_PB": "Profibus DP port", "PORT_PN": "PROFINET port", "PORT_PN2": "PROFINET port 2"},
}


def yfm(block, lang):
    L = lambda de, en: pick(lang, de, en)  # noqa: E731
    bus = "Profibus-DP" if block == "PORT_PB" else "PROFINET"
    d = P(L("Der Block stellt den Kommunikationsblöcken einen %s-Port bereit; über ihn tauscht das "
            "Gerät als Slave bzw. IO-Device Daten mit der Steuerung aus." % bus,
            "The block provides a %s port to the communication blocks; through it the device "
            "exchanges data with the controller as slave or IO device." % bus))
    s = [H(L("Statusbits", "Status bits")),
         TABLE([L("Bit", "Bit"), L("Bedeutung", "Meaning")], [
             ["conf", L("Die Konfiguration der Steuerung passt zu der des Geräts.",
                        "The controller's configuration matches the device's.")],
             ["valid", L("Die Daten sind gültig; der zyklische Austausch läuft.",
                         "The data are valid; the cyclic exchange runs.")],
             ["run", L("Die Steuerung ist im Betriebszustand RUN.", "The controller is in RUN.")],
         ]),
         H(L("Fehlerursache", "Error cause")),
         P(L("Ist conf 0, stimmen Adresse oder Datenumfang nicht mit der Projektierung der Steuerung "
             "überein; ist valid 0 bei gesetztem conf, ist die Verbindung unterbrochen.",
             "When conf is 0, the address or the data size differ from the controller's project; "
             "when valid is 0 while conf is set, the connection is broken.")),
         H(L("Systemaufbau", "System structure"))]
    if block == "PORT_PB":
        s += [IMG("PORT_PB_Ansicht.png"), IMG("PORT_PB_Aufbau_Nimbra.png"), IMG("PORT_PB_Aufbau_IO_Controller.png")]
    else:
        s += [IMG("PORT_PN_Aufbau_Nimbra.png"), IMG("PORT_PN_Aufbau_IO_Controller.png")]
    return {"description": d, "sections": "\n".join(s)}


LIBRARIES = {"Comm": comm, "Device": device, "Extra": extra, "Contru": contru,
             "ParvoSystem": parvo, "Prog": prog, "YfmComm": yfm}


def page(name, block, lang):
    return LIBRARIES[name](block, lang)
