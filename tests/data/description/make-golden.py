#!/usr/bin/env python3
# Writes the golden files of the description tests from the texts the
# program must produce, independently of the code under test. Run it from
# this folder.

CRLF = '\r\n'


def head(name, indent):
    return (f'PROCEDURE {name}(VAR Index:integer;' + CRLF
            + ' ' * indent + 'VAR TAB_DATA:TTAB_DATA_PARAM;' + CRLF
            + ' ' * indent + 'VAR TAB_PARAM:TTAB_DATA_PARAM;' + CRLF
            + ' ' * indent + 'VAR REALTIME_LOOP_STATE: integer);' + CRLF + 'BEGIN')


previous_end = 'END;' + CRLF + ' ' + CRLF
frames = {
    'init-head.pas': head('INIT', 15),
    'event-head.pas': previous_end + head('EVENT', 16),
    'finish-head.pas': previous_end + head('FINISH', 17),
    'library-tail.pas': previous_end + 'EXPORTS INIT,EVENT,FINISH;' + CRLF + 'BEGIN' + CRLF + 'END.',
}
for name, text in frames.items():
    with open(name, 'wb') as out:
        out.write(text.encode('ascii'))

ROOT = 'file:///opt/tavilo/Aide/Resume/'


def img(name):
    return f'<img src="{ROOT}Images/{name}"/>'


def page(title, h1, body):
    lines = ['<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">', '<html>', '<head>',
             '<meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-1">',
             f'<title>Séquence type "{title}"</title>',
             f'<link rel="stylesheet" type="text/css" href="{ROOT}vueGlobaleST.css" />',
             '</head>', '<body>']
    text = ''.join(line + '\r' for line in lines) + h1
    text += ''.join(line + '\r' for line in body + ['</body>', '</html>'])
    return text.encode('latin-1')


with open('new-trial-type.html', 'wb') as out:
    out.write(page('ST_NUM', '<h1> Expérience : Réflexes - Séquence type : ST_NUM</h1>', [
        '<div id="BLOC">' + img('bloc_debut.bmp') + 'BLOC - DEBUT', '</div>',
        '<div id="BLOC">BLOC - NORMAL', '</div>',
        '<div id="BLOC">' + img('bloc_fin.bmp') + 'BLOC - FIN', '</div>']))

with open('nested.html', 'wb') as out:
    out.write(page('A &amp; &lt;B&gt;',
                   '<h1> Expérience : Sons &quot;purs&quot; - Séquence type : A &amp; &lt;B&gt;</h1>', [
        '<div id="BLOC">' + img('bloc_debut.bmp') + 'BLOC - DEBUT', '</div>',
        '<div id="BLOC">' + img('bloc_if.bmp') + 'Si x est &gt; à 0',
        '<div id="FONCTION">Allumer &lt;led&gt;</div>',
        '<div id="BLOC">' + img('bloc_for_do.bmp') + 'Pour i allant de 1 à 3',
        '<div id="FONCTION">' + img('Action.bmp') + 'Bip &#8364;</div>',
        '<div id="FONCTION">' + img('Stimulus.bmp') + 'Son</div>',
        '<div id="FONCTION">' + img('Traitement.bmp') + 'Filtre</div>',
        '<div id="BLOC">BLOC - NORMAL', '</div>',
        '</div>',
        '</div>',
        '<div id="BLOC">' + img('bloc_for_do.bmp') + 'Faire ... tant que  y est = à 1', '</div>',
        '<div id="BLOC">' + img('bloc_fin.bmp') + 'BLOC - FIN', '</div>']))
