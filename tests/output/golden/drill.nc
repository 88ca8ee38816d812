(Talvoren G-Code: 23 Eintraege, 13.7091 x 13.7091 mm)
G21
G90
G17
G0 Z3
M3 S10000
(Stift 1)
G0 Z3
M5
(MSG, Leiterplatte 0,0 Montieren)
M0
M3 S10000
G0 Z3
M5
(MSG, Bitte Bohrer: 1mm einlegen)
M0
M3 S10000
G0 X9.1394 Y-9.1394
G1 Z-1.8 F60
G0 Z3
G0 Z3
G0 X22.8484 Y-9.1394
G1 Z-1.8 F60
G0 Z3
G0 Z3
M5
(MSG, Bitte Bohrer: 2mm einlegen)
M0
M3 S10000
G0 X15.2323 Y-22.8484
G1 Z-1.8 F60
G0 Z3
G0 Z3
(Leiterplatte bohren ist beendet)
(Stift 0)
G0 Z3
M5
M2
