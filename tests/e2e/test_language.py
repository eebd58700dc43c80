"""The shell's own texts follow the user's locale: French under a French
locale, English under any other; the menu bar and the About dialog are read
through the accessibility bus."""

import unittest

from harness import ShellTestCase, wait_until
from harness import accessibility

FRENCH_BAR = ["Pavo", "Fichier", "Édition", "Présentation", "Fenêtre", "Aide"]
ENGLISH_BAR = ["Pavo", "File", "Edit", "View", "Window", "Help"]


class Language(ShellTestCase):
    def setUp(self):
        super().setUp()
        accessibility.enable(self.env)

    def menu_bar(self, lang):
        self.env["LANG"] = lang
        shell, _ = self.launch()
        self.wait_for_load()
        titles = accessibility.wait_for_showing(self.env, shell.process.pid, lambda names: len(names) >= 6,
                                                what="the menu bar's menus", role="menu")
        return shell, titles

    def test_the_menu_bar_and_about_dialog_speak_french_under_a_french_locale(self):
        shell, titles = self.menu_bar("fr_FR.UTF-8")
        self.assertEqual(titles[:6], FRENCH_BAR)
        items = [o["name"] for o in accessibility.objects(self.env, shell.process.pid) if o["role"] == "menu item"]
        for item in ("À propos de Pavo", "Quitter Pavo", "Fermer la fenêtre", "Couper", "Copier", "Coller",
                     "Tout sélectionner", "Réduire", "Agrandir"):
            self.assertIn(item, items)

        self.assertTrue(accessibility.press(self.env, shell.process.pid, "À propos de Pavo"))
        about = accessibility.wait_for_showing(self.env, shell.process.pid,
                                               lambda names: "À propos de Pavo" in names, what="the About dialog")
        self.assertIn("0.1.0", about)
        self.assertIn("pavo.ai", about)

    def test_the_menu_bar_speaks_english_under_any_other_locale(self):
        for lang in ("en_US.UTF-8",):
            _, titles = self.menu_bar(lang)
            self.assertEqual(titles[:6], ENGLISH_BAR)


if __name__ == "__main__":
    unittest.main()
